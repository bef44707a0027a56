// Anchor for the shared library, whose content comes from the subsystem archives.
