#pragma once
// The grid settings each user keeps, in the database (GRADEUSUARIO) rather than in a file beside the
// program: one row per user and grid manager name, which screens build from their process's class name and
// a suffix of the grid, so a setting belongs to one user and one screen. A session without a user keeps none.

namespace fw {

class Sessao;
class TnGerentecxGrid;

// Applies the user's stored settings of the grid; false when there are none (or they are not a layout).
bool RestaurarLayoutUsuario(Sessao& sessao, TnGerentecxGrid& grade);
// Stores the grid's settings as the user's, replacing what was stored.
void SalvarLayoutUsuario(Sessao& sessao, const TnGerentecxGrid& grade);

} // namespace fw
