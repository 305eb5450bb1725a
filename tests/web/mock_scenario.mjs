// The scenario against the mock: node mock_scenario.mjs WEB_FOLDER CHECK_CODE prints its steps as JSON.
import path from "node:path";
import { scenario } from "./scenario.mjs";

const [web, checkCode] = process.argv.slice(2);
const { installMockCard, scramblePin } = await import(path.resolve(web, "mock.mjs"));
const { openCard } = await import(path.resolve(web, "corvane-card.mjs"));
installMockCard({ pin: "1234", tries: 3 });
console.log(JSON.stringify(await scenario(openCard, checkCode, scramblePin)));
