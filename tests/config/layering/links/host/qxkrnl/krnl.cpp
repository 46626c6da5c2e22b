// What platform/base asks for, defined in host/.
int KrnlAnswer() { return 2; }
