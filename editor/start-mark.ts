// Imported first, so that its mark tells when the page's script began to run (the desktop
// benchmark prints it beside the page's own steps).
performance.mark("script-evaluating");
