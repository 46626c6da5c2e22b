// A header of the editor above the form kit, which the kit fixture includes.
