// Compiled once to make the libraries' precompiled header (precompiled_libraries.cmake).
