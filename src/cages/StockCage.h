#pragma once

// The ready-made cages the app offers.
enum class StockCage { Numbers50 = 0, Numbers100 = 1, Numbers200 = 2, Numbers300 = 3, TruthOrDare = 4 };
