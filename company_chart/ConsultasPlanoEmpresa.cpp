#include "company_chart/ConsultasPlanoEmpresa.h"

#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {

// still used by VornDCPlanoEspec_U.cpp
fw::GeradorAcoes AcoesPorModulo(std::string classe, std::vector<ItemMenu> itens, SelecaoAcao selecao) {
    return [classe = std::move(classe), itens = std::move(itens), selecao](fw::ListaAcoes& lista,
                                                                           const std::set<int>& instalados) {
        const bool semSelecao =
            selecao == SelecaoAcao::Nenhuma ||
            (selecao == SelecaoAcao::EmpresaForaDoEscritorio && ModulosDoEscritorio(instalados));
        for (const auto& item : itens) {
            const bool serve = std::any_of(item.modulos.begin(), item.modulos.end(),
                                           [&](int m) { return instalados.count(m) > 0; });
            if (!serve) continue;
            lista.push_back(
                {.categoria = item.categoria,
                 .caption = item.caption,
                 .nome = "act" + classe,
                 .verificaSelecao = semSelecao ? "" : "CodigoEmpresa",
                 .ordem = item.ordem,
                 .hashPai = item.acaoPai.empty() ? 0 : fw::TnActionList::GetHashComp(item.acaoPai),
                 .separador = item.separador,
                 .criarMenu = item.criarMenu,
                 .controlaDireito = item.controlaDireito});
        }
    };
}

bool ModulosDoEscritorio(const std::set<int>& modulos) {
    return modulos.count(static_cast<int>(fw::ModuloSistema::Mesto)) > 0 ||
           modulos.count(static_cast<int>(fw::ModuloSistema::Veska)) > 0;
}

void AdicionarAcaoDescricaoCompleta(fw::TnDMClientDataSet& tela, std::function<void()> mostrar) {
    auto& acao = tela.Acoes().AddAction("actListarDescricaoDetalhada", "Descrição Completa da Conta",
                                        [mostrar = std::move(mostrar)](fw::TnAction&) { mostrar(); });
    acao.SetHint("Visualisar a descrição completa da conta");
    acao.SetImageIndex(23);
    acao.SetAtalho("Alt+Down");
}

void MostrarDescricaoCompleta(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta,
                              const std::string& titulo) {
    const auto descricao =
        sessao.SQL().PegarValorCampo("PLANOESPECDESCR", "DESCRCOMPLCONTA",
                                     "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {empresa, conta});
    fw::EscopoSessao escopo(sessao);
    fw::ShowDialogMemo(titulo, descricao.IsNull() ? std::string("\r\n") : descricao.AsString());
}

} // namespace vorn
