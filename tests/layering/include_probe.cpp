// One source file of a layer, including one header: it compiles in a layer
// that may see the header, and fails ("No such file") in one that may not.
#include QL_PROBE_HEADER
