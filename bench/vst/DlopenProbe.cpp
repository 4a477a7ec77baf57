// The reference of the cold-scan benchmark: a program that only loads and unloads one module.
#include <dlfcn.h>

int main(int argc, char** argv)
{
  if (argc < 2)
    return 2;
  void* const library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library)
    return 1;
  dlclose(library);
  return 0;
}
