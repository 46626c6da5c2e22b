// A header of the equipment layer, which the editor fixture includes.
