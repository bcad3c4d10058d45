// Compiled on its own by the layer tests in one layer's view of src/, which
// must or must not find the header named by PROBE_HEADER.
#include PROBE_HEADER
