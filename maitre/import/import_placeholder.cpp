// The text import form lives here.
