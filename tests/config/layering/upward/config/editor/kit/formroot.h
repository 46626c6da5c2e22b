// A header of the form kit, which the model and views fixtures include.
