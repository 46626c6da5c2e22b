// A header of the model, which the views fixture includes.
