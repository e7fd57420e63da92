// Typing at the prompts: editing a field, keys typed ahead, and the
// terminal held in key mode for the whole run.
