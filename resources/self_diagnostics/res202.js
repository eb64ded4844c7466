var testStarted = new Date();
document.title = "Self-Diagnostics " + testStarted.getFullYear();
