// Declares the user right that frees a user from the company's posting window, in the rights tree of the
// menu actions; screens ask for it by name (fw::kDireitoLctoCtb).

#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/dm/EntradaMenu.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"
#include "framework/session/Personalizacao.h"

namespace vorn {

class TVornDMDireitoUsuario : public fw::TnDM {
public:
    explicit TVornDMDireitoUsuario(fw::Sessao& s) : TnDM(s) {}
};

namespace {

// A right, not a screen: no menu item and nothing to open over the web.
void AcoesDMDireitoUsuario(fw::ListaAcoes& acoes, const std::set<int>& modulos) {
    if (!fw::RodaAlgum({fw::ModuloSistema::Vorn}, modulos)) return;
    acoes.push_back({.categoria = "03 Lançamento Contábil",
                     .caption = "Usuário pode Lançar fora do Período Definido",
                     .nome = fw::kDireitoLctoCtb,
                     .ordem = 998,
                     .criarMenu = false,
                     .criarHTTP = false,
                     .controlaDireito = true});
}

} // namespace

static const fw::RegistrarClasse<TVornDMDireitoUsuario> regDMDireitoUsuario{"TVornDMDireitoUsuario", "TnDM",
                                                                            AcoesDMDireitoUsuario};

} // namespace vorn
