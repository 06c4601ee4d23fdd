// Sources of this folder.
