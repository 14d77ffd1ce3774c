/*
 * Handles a change of statement plans on a standard chart in two phases.
 * ConfirmarAlteracaoDemonstrativosPadrao asks its questions while the dataset still holds old and
 * new values, and its answer is meant to be passed on to PropagarDemonstrativosPadrao. That second
 * phase lists the companies following the chart, saves the current DRE links, and only then
 * rewrites each changed statement in the chart and in the companies. Statements are addressed by
 * their position in kDemonstrativosConta, which the arrays and the generated column lists share.
 */
#include "core/standard_chart/PropagacaoDemonstrativosPadrao.h"

#include "framework/accounting/MensagensPlano.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"

#include <fmt/format.h>
#include <set>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kMsgFalhaEmpresas = "Não foi possível atualizar o Plano Específico!";

// Button 0 is "Sim", so any other result counts as a refusal. The dialog id joins the class prefix
// and the question, for example "TVornDMCfgPlanoPadrao.LimparDRE".
bool Sim(const std::string& texto, const ModoPropagacao& modo, std::string_view id) {
    return fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                           fmt::format("{}.{}", modo.classe, id)) == 0;
}

// Asks once per changed statement, in kDemonstrativosConta order. A refusal restores that field
// alone and aborts, so statements accepted earlier in the loop keep their new values in the
// record. When modo.interativo is false no question is put and the first changed statement takes
// the refusal path.
void ConfirmarDesktop(fw::TnClientDataSet& ds, const ModoPropagacao& modo) {
    for (const auto& d : fw::kDemonstrativosConta) {
        auto& campo = ds.FieldByName(std::string("CODIGO") + d.nome);
        if (!fw::CampoAlterado(campo)) continue;
        const std::string_view nome = d.nome;
        const auto mensagem = nome == "DRE" ? fw::msg::VornSRelacDemonstContabLimparDRE
                                            : fw::msg::VornSRelacDemonstContabLimpar;
        if (modo.interativo &&
            Sim(fmt::format(fmt::runtime(mensagem), nome), modo, fmt::format("Limpar{}", nome)))
            continue;
        fw::GravarAutomatico(campo, campo.OldValue());
        fw::Abort();
    }
}

// Asks at most two clearing questions: one for DRE and a single one covering the other statements
// together, however many of them changed. Unlike the desktop path, it does not consult
// modo.interativo.
void ConfirmarWeb(fw::TnClientDataSet& ds, const ModoPropagacao& modo) {
    auto& dre = ds.FieldByName("CODIGODRE");
    if (fw::CampoAlterado(dre) &&
        !Sim(fmt::format(fmt::runtime(fw::msg::VornSRelacDemonstContabLimparDRE), "DRE"), modo,
             "LimparDRE")) {
        fw::GravarAutomatico(dre, dre.OldValue());
        throw fw::EnOperacaoCancelada();
    }
    bool outros = false;
    for (const auto& d : fw::kDemonstrativosConta)
        outros = outros || (std::string_view(d.nome) != "DRE" &&
                            fw::CampoAlterado(ds.FieldByName(std::string("CODIGO") + d.nome)));
    if (outros && !Sim(std::string(fw::msg::VornSRelacDemonstContabLimparAtualizar), modo, "LimparAtualizar"))
        throw fw::EnOperacaoCancelada();
}

// Every account's DRE line goes under its DRE plan, replacing what that plan had kept.
void GuardarRelacionamentosDRE(fw::Conexao& con, std::string_view tabela, std::string_view chave,
                               const Variant& valor) {
    // Only complete links, with both plan and line filled in, are worth saving. Any table name
    // other than PLANOPADRAO is treated as PLANOESPEC.
    auto contas =
        con.ExecuteQuery(fmt::format("SELECT CONTACTB, CODIGODRE, CONTADRE FROM {} WHERE {} = :pChave AND "
                                     "CODIGODRE IS NOT NULL AND CONTADRE IS NOT NULL ORDER BY CONTACTB",
                                     tabela == "PLANOPADRAO" ? "PLANOPADRAO" : "PLANOESPEC", chave),
                         {valor});
    // With no links now in the accounts, the copies saved earlier are left untouched instead of
    // being deleted.
    if (contas->IsEmpty()) return;
    const auto destino = std::string(tabela == "PLANOPADRAO" ? "PLANOPADRAOPLANODRE" : "PLANOESPECPLANODRE");
    fw::TBlockCommand bloco(con.PegarTipoCon());
    // Each DRE plan is deleted once, and all deletes are queued before the inserts; a later delete
    // would remove rows just saved. Accounts on plans 3, 3 and 5 give two deletes and three
    // inserts.
    std::set<std::int64_t> planos;
    for (const auto& linha : contas->Linhas())
        if (planos.insert(linha[1].AsInt64()).second)
            bloco.Add(
                fmt::format("DELETE FROM {} WHERE {} = :pChave AND CODIGODRE = :pCodigoDRE", destino, chave),
                {valor, linha[1]});
    for (const auto& linha : contas->Linhas())
        bloco.Add(fmt::format("INSERT INTO {} ({}, CONTACTB, CODIGODRE, CONTADRE) VALUES (:pChave, :pConta, "
                              ":pCodigoDRE, :pContaDRE)",
                              destino, chave),
                  {valor, linha[0], linha[1], linha[2]});
    bloco.ExecutarComTransacao(con);
}

// Copies the links saved under one DRE plan back into the accounts. It must run after the
// accounts' CONTADRE was cleared, or the clearing would wipe the result. Saved accounts that are
// no longer in the chart match no row in the UPDATE.
void RestaurarRelacionamentosDRE(fw::Conexao& con, std::string_view tabela, std::string_view chave,
                                 const Variant& valor, const Variant& codigoDRE) {
    const auto origem = std::string(tabela == "PLANOPADRAO" ? "PLANOPADRAOPLANODRE" : "PLANOESPECPLANODRE");
    auto guardados = con.ExecuteQuery(
        fmt::format(
            "SELECT CONTACTB, CODIGODRE, CONTADRE FROM {} WHERE {} = :pChave AND CODIGODRE = :pCodigoDRE",
            origem, chave),
        {valor, codigoDRE});
    if (guardados->IsEmpty()) return;
    fw::TBlockCommand bloco(con.PegarTipoCon());
    for (const auto& linha : guardados->Linhas())
        bloco.Add(
            fmt::format("UPDATE {} SET CODIGODRE = :pCodigoDRE, CONTADRE = :pContaDRE WHERE {} = :pChave AND "
                        "CONTACTB = :pConta",
                        tabela == "PLANOPADRAO" ? "PLANOPADRAO" : "PLANOESPEC", chave),
            {linha[1], linha[2], valor, linha[0]});
    bloco.ExecutarComTransacao(con);
}

struct EmpresaSeguidora {
    Variant codigo;
    std::array<Variant, 7> planos; // kDemonstrativosConta order
};

// Reads each follower's plans as they stand before the propagation, which is what the later
// comparison with the old plan relies on. The inner join leaves out companies without a
// CFGPLANOESPEC row.
std::vector<EmpresaSeguidora> EmpresasSeguidoras(fw::Conexao& con, const Variant& padrao) {
    std::string colunas;
    for (const auto& d : fw::kDemonstrativosConta)
        colunas += std::string(", P.CODIGO") + d.nome;
    auto rs = con.ExecuteQuery(
        "SELECT C.CODIGOEMPRESA" + colunas +
            " FROM CFGEMPRESACTB C JOIN CFGPLANOESPEC P ON C.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "WHERE C.CODIGOPADRAO = :pCodigoPadrao ORDER BY 1",
        {padrao});
    std::vector<EmpresaSeguidora> empresas;
    for (const auto& linha : rs->Linhas()) {
        EmpresaSeguidora e{.codigo = linha[0]};
        // Column 0 is the company, so the plan at position i sits in column i + 1.
        for (std::size_t i = 0; i < e.planos.size(); ++i)
            e.planos[i] = linha[i + 1];
        empresas.push_back(std::move(e));
    }
    return empresas;
}

void PropagarDemonstrativo(fw::Conexao& con, const Variant& padrao, std::size_t indice, const Variant& novo,
                           const Variant& antigo, const std::vector<EmpresaSeguidora>& empresas,
                           bool recuperarDRE, const ModoPropagacao& modo) {
    const std::string nome = fw::kDemonstrativosConta[indice].nome;
    const bool dre = nome == "DRE";
    // Restoring needs a new DRE plan; when the plan is merely removed there is nothing to restore
    // to.
    const bool restaurar = dre && !novo.IsNull() && recuperarDRE;
    // Runs outside the try block, so a failure in the chart itself surfaces without the company
    // message in front.
    con.ExecuteDirect(
        fmt::format(
            "UPDATE PLANOPADRAO SET CODIGO{0} = :pCodigo, CONTA{0} = NULL WHERE CODIGOPADRAO = :pPadrao",
            nome),
        {novo, padrao});
    if (restaurar) RestaurarRelacionamentosDRE(con, "PLANOPADRAO", "CODIGOPADRAO", padrao, novo);
    try {
        auto cfg = con.Preparar(fmt::format(
            "UPDATE CFGPLANOESPEC SET CODIGO{} = :pCodigo WHERE CODIGOEMPRESA = :pCodigoEmpresa", nome));
        auto contas = con.Preparar(fmt::format("UPDATE PLANOESPEC SET CODIGO{0} = :pCodigo, CONTA{0} = NULL "
                                               "WHERE CODIGOEMPRESA = :pCodigoEmpresa",
                                               nome));
        for (const auto& empresa : empresas) {
            // Only the companies that had the chart's old plan follow the change.
            if (!(empresa.planos[indice] == antigo)) continue;
            // One transaction per company keeps its configuration and its accounts on the same
            // plan. The DRE restore follows once this is confirmed, in a block of its own.
            fw::Transacao t(con);
            for (auto* comando : {cfg.get(), contas.get()}) {
                comando->BindTodos({novo, empresa.codigo});
                comando->Executar();
            }
            t.Confirmar();
            if (restaurar)
                RestaurarRelacionamentosDRE(con, "PLANOESPEC", "CODIGOEMPRESA", empresa.codigo, novo);
        }
    } catch (const fw::ENError& e) {
        throw fw::ENError(std::string(kMsgFalhaEmpresas) + "\r\n" + e.what());
    }
    if (modo.interativo && !dre)
        fw::nMessageDlg(fmt::format(fmt::runtime(fw::msg::VornSRelacCEDemonstContabLimparSucesso), nome),
                        fw::TipoDialogo::Informacao, {"Ok"},
                        fmt::format("{}.Limpar{}Sucesso", modo.classe, nome));
}

} // namespace

bool ConfirmarAlteracaoDemonstrativosPadrao(fw::TnClientDataSet& ds, const fw::TnDMSQLDataSet& sql,
                                            const ModoPropagacao& modo) {
    if (modo.web)
        ConfirmarWeb(ds, modo);
    else
        ConfirmarDesktop(ds, modo);
    const auto& dre = ds.FieldByName("CODIGODRE");
    // The restore question makes sense only for a DRE plan that changed to a real one.
    if (!fw::CampoAlterado(dre) || dre.IsNull()) return false;
    // Only the chart's saved links decide whether the question is asked, yet the answer also
    // governs the restore in the companies.
    if (!sql.PegarTemRegistro("PLANOPADRAOPLANODRE", "CONTACTB",
                              "CODIGOPADRAO = :pPadrao AND CODIGODRE = :pCodigoDRE",
                              {ds.FieldByName("CODIGOPADRAO").Value(), dre.Value()}))
        return false;
    return Sim(std::string(fw::msg::VornSRelacDemonstContabRestaurar), modo, "Restaurar");
}

void PropagarDemonstrativosPadrao(fw::Conexao& con, const Variant& codigoPadrao,
                                  const PlanosAlterados& planos, bool recuperarRelacionamentoDRE,
                                  const ModoPropagacao& modo) {
    // The order matters: followers are read and DRE links saved before the loop, because the loop
    // overwrites the plans and clears the links. The saving happens whichever statement changed.
    const auto empresas = EmpresasSeguidoras(con, codigoPadrao);
    GuardarRelacionamentosDRE(con, "PLANOPADRAO", "CODIGOPADRAO", codigoPadrao);
    for (const auto& empresa : empresas)
        GuardarRelacionamentosDRE(con, "PLANOESPEC", "CODIGOEMPRESA", empresa.codigo);
    for (std::size_t i = 0; i < planos.size(); ++i) {
        const auto& [novo, antigo] = planos[i];
        if (novo == antigo) continue;
        PropagarDemonstrativo(con, codigoPadrao, i, novo, antigo, empresas, recuperarRelacionamentoDRE, modo);
    }
}

} // namespace vorn
