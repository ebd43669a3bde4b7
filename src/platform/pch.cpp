// Holds the precompiled headers the libraries share.
