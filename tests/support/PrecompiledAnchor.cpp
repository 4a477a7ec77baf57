// Compiles the precompiled headers that the test programs of one layer share; holds no code.
