// The layout editor lives here.
