// The player page's script (written by the page's own work).
