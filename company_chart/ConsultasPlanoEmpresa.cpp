#include "company_chart/ConsultasPlanoEmpresa.h"

#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

namespace vorn {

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
