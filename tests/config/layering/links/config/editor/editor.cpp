// The editor calls the form kit below it: allowed.
int KitAnswer();
int EditorAnswer() { return KitAnswer() + 1; }
