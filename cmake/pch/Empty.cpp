// The precompiled headers' own target compiles nothing else (cmake/Precompiled.cmake).
