function showTestResult(passed, count)
{
  var text = passed ? "All " + count + " cases passed." : "A case failed.";
  if (window.console) console.log(text);
  return passed;
}
