// A small library the dynamic-library tests load: it says which of its builds it is, so a test can
// tell the bundle, the plain image and a planted copy apart.
extern "C" __attribute__((visibility("default"))) int DynLibProbeKind()
{
  return VARNELO_PROBE_KIND;
}
