// What every test page does: notes each step, reports them to the test server, waits for the card object.
const log = [];
function note(step, value) {
  log.push({ step, value });
  document.getElementById("log").textContent += step + ": " + JSON.stringify(value) + "\n";
}
function report() {
  return fetch("/result", { method: "POST", body: JSON.stringify({ page: location.href, log }) });
}
function cardObject() {
  if (window.corvaneCard) return Promise.resolve(window.corvaneCard);
  return new Promise((resolve, reject) => {
    window.addEventListener("corvanecardready", () => resolve(window.corvaneCard));
    setTimeout(() => reject(new Error("no card object: the extension does not serve this page")), 5000);
  });
}
