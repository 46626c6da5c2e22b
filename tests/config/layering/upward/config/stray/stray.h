// A folder of config/ that is no floor of the check, which it must refuse.
