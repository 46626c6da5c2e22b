// A call from platform/base into host/qxkrnl, declared by hand.
int KrnlAnswer();
int BaseAnswer() { return 1; }
int BaseAsksKrnl() { return KrnlAnswer(); }
