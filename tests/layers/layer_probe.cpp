// Includes the one header that the build names in ZELVOX_PROBE_HEADER, nothing else.
// tests/layers/CMakeLists.txt builds it once for a target that links the header's layer
// (it must compile) and once for a target that does not (it must not find the header).
#include ZELVOX_PROBE_HEADER
