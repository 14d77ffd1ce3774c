/*
 * Adapts the file import for jobs by changing its declaration and job settings; the import itself
 * stays in the base class. The declaration swaps the file parameter for a required folder and
 * replaces the menus, and the constructor passes it to the base. When a job is configured, the
 * base adjusts the file and folder settings first and this class then presets the rest.
 */
#include "core/integrations/VornDPIntegracaoFPABrevo_U.h"

#include "framework/base/Arquivos.h"
#include "framework/dm/Registro.h"
#include "framework/session/TnUtilConfiguracaoJobs.h"

namespace vorn {
namespace {

fw::DeclaracaoProcesso DeclaracaoIntegracaoFPABrevo() {
    // Works on a copy, so the interactive import keeps its visible file parameter and its own
    // menu.
    auto d = TVornDPIntegracaoFPA::Declaracao();
    for (auto& item : d.itens) {
        if (item.alias == "pArquivo") {
            item.visivel = false;
            item.requerido = false;
        } else if (item.alias == "pNomePasta") {
            item.visivel = true;
            item.requerido = true;
            item.caption = "Nome da Pasta no Servidor";
            item.hint = "Informe o diretório para a importação no Servidor (dentro da pasta de jobs)";
        }
    }
    using fw::ModuloSistema;
    d.menus = {
        {.modulos = {ModuloSistema::Nurex, ModuloSistema::Vorn, ModuloSistema::Tirun, ModuloSistema::Dulmo,
                     ModuloSistema::Prael, ModuloSistema::Drub, ModuloSistema::Fendo, ModuloSistema::Lomba},
         .categoria = "05 Utilitários\\115 Integração",
         .caption = "Contabilidade\\Folha de Pagamento\\Outros Arquivos",
         .ordem = 5,
         .controlaDireito = false,
         // The job configuration's action: as a menu item it would take the place of the file import, whose
         // entry has the same caption.
         .criarMenu = false}};
    return d;
}

const fw::DeclaracaoProcesso& DeclDPIntegracaoFPABrevo() {
    static const fw::DeclaracaoProcesso declaracao = DeclaracaoIntegracaoFPABrevo();
    return declaracao;
}

} // namespace

TVornDPIntegracaoFPABrevo::TVornDPIntegracaoFPABrevo(fw::Sessao& sessao)
    : TVornDPIntegracaoFPA(sessao, DeclDPIntegracaoFPABrevo()) {}

void TVornDPIntegracaoFPABrevo::ConfigurarParamsBrevo(std::vector<fw::ConfigParamJob>& configuracoes) {
    // The base deals with pArquivo and pNomePasta; the loop below leaves those two alone.
    TVornDPIntegracaoFPA::ConfigurarParamsBrevo(configuracoes);
    for (auto& c : configuracoes) {
        if (c.alias == "pFormatoArquivo") {
            c.requerido = true;
            c.padrao = "1";
        } else if (c.alias == "pCodigoOrigLctoCtb") {
            c.requerido = true;
        } else if (c.alias == "pConciliarLcto") {
            c.requerido = true;
            // The run compares this value with "1", so "0" leaves automatic reconciliation off.
            c.padrao = "0";
        } else if (c.alias == "pManterHistCtb") {
            c.requerido = true;
            c.padrao = "1";
        } else if (c.alias == "pCriarLote") {
            // "0" is "Nenhum" in the value list. The run reads the lot code only for choice 2 and
            // the description only for choice 1, so neither is needed with this default.
            c.padrao = "0";
        } else if (c.alias == "pCodigoLote" || c.alias == "pDescrLote") {
            c.opcao = false;
        }
    }
}

static const fw::RegistrarClasse<TVornDPIntegracaoFPABrevo> regDPIntegracaoFPABrevo{
    "TVornDPIntegracaoFPABrevo", "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclDPIntegracaoFPABrevo(), "TVornDPIntegracaoFPABrevo")};

} // namespace vorn
