// Fields from a redirected input, and what the user is told when they
// can't make a record.
