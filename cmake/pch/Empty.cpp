// The translation unit that builds a kind's precompiled header; it has no code of its own.
