#pragma once

// The fixed addresses the side dialogs open and copy, the same in every language. They are kept
// together so that a packager who hosts the pages elsewhere changes this one file. The home page
// itself is text 29 of each resource module.

// The home page in English, linked from the About box.
inline constexpr char HomePageEnAddress[] = "https://vorlane.example.org/en";

// Where users write to the project's team.
inline constexpr char ContactMailLink[] = "mailto:team@vorlane.example.org";

// The payment page behind the Chinese donation dialog.
inline constexpr char AlipayPageAddress[] = "https://vorlane.example.org/pay/alipay";

// The PayPal donation page behind the English donation dialog.
inline constexpr char DonationPageAddress[] = "https://vorlane.example.org/en/donate.html";
