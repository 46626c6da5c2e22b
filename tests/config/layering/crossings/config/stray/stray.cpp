// A source of config/ in no floor.
int Stray() { return 0; }
