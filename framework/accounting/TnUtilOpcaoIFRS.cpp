/*
 * Answers questions about a company's IFRS option from a per-session cache. The option getters go
 * through Carregar, which compares the stored change counter with the current one and queries the
 * table only when the entry is absent or outdated. NotificarAlteracao reports a change to that
 * shared counter, which is how other sessions learn of it.
 */
#include "framework/accounting/TnUtilOpcaoIFRS.h"

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

namespace fw {
namespace {

constexpr const char* kTabelaTnUtilOpcaoIFRS = "OPCAOIFRS";

} // namespace

TnUtilOpcaoIFRS::TnUtilOpcaoIFRS(Sessao& sessao) : TnUtilOpcaoIFRS(sessao.GetConexao()) {}

const std::optional<TnUtilOpcaoIFRS::Opcao>& TnUtilOpcaoIFRS::Carregar() {
    // The counter is read before the query, so a change announced while the query runs leaves the
    // entry with an older number and the next call reads again.
    const auto versao = versoes_empresa::Versao(kTabelaTnUtilOpcaoIFRS, empresa_);
    if (auto it = opcoes_.find(empresa_); it != opcoes_.end() && it->second.versao == versao)
        return it->second.opcao;
    const auto rs = ExecutarSQL(con_,
                                "SELECT DATAOPCAO, CTRLAATIVIDADE, DATAINIATIVIDADE FROM OPCAOIFRS "
                                "WHERE CODIGOEMPRESA = :pEmpresa",
                                {empresa_});
    std::optional<Opcao> opcao;
    if (!rs->IsEmpty()) {
        opcao = Opcao{.dataOpcao = rs->Valor(0, 0).IsNull() ? Data() : rs->Valor(0, 0).AsData(),
                      .controlaAtividade = !rs->Valor(0, 1).IsNull() && rs->Valor(0, 1).AsString() == "1"};
        // The start date is kept only when activity control is on, so a row with a date but
        // without "1" still gives a null date.
        if (opcao->controlaAtividade && !rs->Valor(0, 2).IsNull())
            opcao->dataIniAtividade = rs->Valor(0, 2).AsData();
    }
    auto& empresa = opcoes_[empresa_];
    // A company without a row is stored too, as an empty option, which spares repeated queries.
    // The reference returned points into the map and holds until the entry is cleared.
    empresa = Empresa{.versao = versao, .opcao = opcao};
    return empresa.opcao;
}

bool TnUtilOpcaoIFRS::GetEhOptanteIFRS() {
    return Carregar().has_value();
}

Data TnUtilOpcaoIFRS::GetDATAOPCAO() {
    const auto& opcao = Carregar();
    return opcao ? opcao->dataOpcao : Data();
}

bool TnUtilOpcaoIFRS::GetCTRLAATIVIDADE() {
    const auto& opcao = Carregar();
    return opcao && opcao->controlaAtividade;
}

Data TnUtilOpcaoIFRS::GetDATAINIATIVIDADE() {
    const auto& opcao = Carregar();
    return opcao ? opcao->dataIniAtividade : Data();
}

void TnUtilOpcaoIFRS::NotificarAlteracao(int empresa) {
    versoes_empresa::Alterada(kTabelaTnUtilOpcaoIFRS, empresa);
}

TnUtilOpcaoIFRS& ControleOpcaoIFRS(Sessao& sessao) {
    return sessao.Servico<TnUtilOpcaoIFRS>();
}

TnUtilOpcaoIFRS& ControleOpcaoIFRS() {
    return ControleOpcaoIFRS(SessaoAtual());
}

} // namespace fw
