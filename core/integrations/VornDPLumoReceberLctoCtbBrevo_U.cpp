/*
 * Offers the Lumo entry import to the job executor by changing just its menu entry and parameter
 * settings; validation, reading and posting are inherited unchanged.
 */
#include "core/integrations/VornDPLumoReceberLctoCtbBrevo_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

fw::DeclaracaoProcesso DeclaracaoLumoReceberLctoCtbBrevo() {
    // This is a copy, so replacing the menus leaves the base process's own declaration as it was.
    auto d = TVornDPLumoReceberLctoCtb::Declaracao();
    using fw::ModuloSistema;
    d.menus = {
        {.modulos = {ModuloSistema::Nurex, ModuloSistema::Vorn, ModuloSistema::Tirun, ModuloSistema::Dulmo,
                     ModuloSistema::Prael, ModuloSistema::Drub, ModuloSistema::Fendo, ModuloSistema::Lomba},
         .categoria = "150 Arquivos\\100 Morvane\\200 Lumo",
         .caption = "Importar Lançamentos Contábeis (Integração via Banco)",
         .ordem = 60,
         .controlaDireito = false}};
    return d;
}

const fw::DeclaracaoProcesso& DeclDPLumoReceberLctoCtbBrevo() {
    // Built on first use, so it is ready for both the constructor and the registration below,
    // whatever order static objects are created in.
    static const fw::DeclaracaoProcesso declaracao = DeclaracaoLumoReceberLctoCtbBrevo();
    return declaracao;
}

} // namespace

TVornDPLumoReceberLctoCtbBrevo::TVornDPLumoReceberLctoCtbBrevo(fw::Sessao& sessao)
    : TVornDPLumoReceberLctoCtb(sessao, DeclDPLumoReceberLctoCtbBrevo()) {}

void TVornDPLumoReceberLctoCtbBrevo::ConfigurarParamsBrevo(std::vector<fw::ConfigParamJob>& configuracoes) {
    for (auto& c : configuracoes) {
        const bool requerido = c.alias == "pCodigoEmpresa" || c.alias == "pDataInicial" ||
                               c.alias == "pDataFinal" || c.alias == "pConsiderarModalidade";
        // The establishment is shown but stays optional, while the other four are both shown and
        // required. Settings with other aliases are left as they came.
        if (requerido || c.alias == "pCodigoEstab") c.exibido = true;
        if (requerido) c.requerido = true;
        if (c.alias == "pCodigoEstab") c.requerido = false;
        if (c.alias == "pConsiderarModalidade") c.padrao = "0";
    }
}

static const fw::RegistrarClasse<TVornDPLumoReceberLctoCtbBrevo> regDPLumoReceberLctoCtbBrevo{
    "TVornDPLumoReceberLctoCtbBrevo", "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclDPLumoReceberLctoCtbBrevo(), "TVornDPLumoReceberLctoCtbBrevo")};

} // namespace vorn
