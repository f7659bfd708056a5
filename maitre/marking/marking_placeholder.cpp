// The marking engine lives here.
