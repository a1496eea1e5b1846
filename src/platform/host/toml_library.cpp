// The TOML reader's implementation, compiled once into the core library: every other source
// includes <toml++/toml.h> for the declarations only (TOML_HEADER_ONLY=0 in the build).
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
