// The classic script's global (`corvane-card.js`): `const card = await CorvaneCard.openCard()`.
import type { CardError as CardErrorClass, openCard as OpenCard } from "./corvane-card.mjs";

declare global {
  const CorvaneCard: { readonly openCard: typeof OpenCard; readonly CardError: typeof CardErrorClass };
}
