// A call from the form kit up into the editor, declared by hand.
int EditorAnswer();
int KitAnswer() { return 1; }
int KitAsksEditor() { return EditorAnswer(); }
