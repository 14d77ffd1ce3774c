/*
 * Stores the links between the file's accounts and the company's, then opens analytic accounts
 * where a link points to a synthetic one. Gravar collects the changed rows of the working dataset,
 * marks the analytic ones and writes the relations; Validar reports what that Gravar found.
 * Executar plans all new accounts in memory first, then writes accounts and relations in one
 * transaction, and last updates the rows. Its two final classes differ in ContaInicial, the number
 * the new accounts start from. Both services work on a borrowed dataset, so DataSet must be called
 * before the final operation, and Executar needs WizardControl as well.
 */
#include "core/sped_ecd/VornImportacaoECDRelacionamento_U.h"

#include "core/sped_ecd/VornImportacaoECDSql_U.h"
#include "framework/accounting/ContasNovasPlanoEspec.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/IWizard.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Variant;

// The largest number of the children of `pai` in the company chart (0 without one): the accounts created
// under it take the next ones, so that no two share a classification.
int MaiorFilhaRelacionamentoECD(fw::Conexao& con, int empresa, const std::string& pai) {
    // The dot keeps siblings apart: children of "1.1" start with "1.1.", which "1.10" does not.
    const auto prefixo = pai + ".";
    const auto filhas = fw::ExecutarSQL(con,
                                        "SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = "
                                        ":pCodigoEmpresa AND CLASSIFCONTA LIKE :pPrefixo",
                                        {Variant(empresa), Variant(prefixo + "%")});
    int maior = 0;
    for (std::size_t i = 0; i < filhas->RecordCount(); ++i) {
        const auto classificacao = filhas->Valor(i, 0).AsString();
        // LIKE takes a "_" or "%" of the classification as a wildcard; deeper levels are not children.
        if (!classificacao.starts_with(prefixo)) continue;
        const auto nivel = classificacao.substr(prefixo.size());
        if (nivel.empty() || nivel.size() > 9 || nivel.find_first_not_of("0123456789") != std::string::npos)
            continue;
        maior = std::max(maior, std::stoi(nivel));
    }
    return maior;
}

// A null account reads as 0, so the callers have one test for "no company account".
double NumeroRelacionamentoECD(const fw::TnField& f) {
    return f.IsNull() ? 0 : f.AsFloat();
}

int InteiroRelacionamentoECD(const fw::TnField& f) {
    return f.IsNull() ? 0 : static_cast<int>(std::lround(f.AsFloat()));
}

// The group of a classification: its first digit (1 when it is not one), as FormatarClassificacao takes it.
std::size_t GrupoRelacionamentoECD(const std::string& classificacao) {
    const auto c = classificacao.empty() ? '1' : classificacao[0];
    return c >= '1' && c <= '9' ? static_cast<std::size_t>(c - '0') : 1;
}

} // namespace

// A row without a number and a row with 0 count alike; synthetic rows are not looked at.
bool TemContaAnaliticaSemRelacionamentoECD(fw::TnClientDataSet& ds) {
    if (ds.IsEmpty()) return false;
    const fw::PosicaoPreservada posicao(ds);
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("Ind_Cta").AsString() == "2" &&
            NumeroRelacionamentoECD(ds.FieldByName("ContaCtb")) == 0)
            return true;
    return false;
}

// ---- Relation of the file's accounts ----

IRelacionamentoPlano& TVornImportacaoECDRelacionamentoPlano::DataSet(fw::TnClientDataSet& ds) {
    FClientDataSet = &ds;
    return *this;
}

IRelacionamentoPlano& TVornImportacaoECDRelacionamentoPlano::WizardControl(fw::IWizardControl& controle) {
    FWizardControl = &controle;
    return *this;
}

IRelacionamentoPlano& TVornImportacaoECDRelacionamentoPlano::Gravar() {
    if (!FClientDataSet) throw fw::ENError("Relacionamento da importação ECD sem dados.");
    auto& sessao = fw::SessaoAtual();
    auto& con = sessao.GetConexao();
    auto& ds = *FClientDataSet;
    // Posts a row still being edited, so that its last change is part of the scan below.
    if (ds.EmEdicao()) ds.Post();
    // Starts afresh, so Validar speaks of this run and not of an earlier one.
    FPossuiRegistroSemPreenchimento = false;
    struct Relacao {
        int empresa, estab, padrao;
        std::string conta;
        double espec;
    };
    // The relations are copied out of the dataset first, so the database work below no longer
    // depends on its current row.
    std::vector<Relacao> relacoes;
    {
        const fw::PosicaoPreservada posicao(ds);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const double espec = NumeroRelacionamentoECD(ds.FieldByName("ContaCtb"));
            // A changed row is collected whatever its type; the type test below concerns the mark
            // alone.
            if (InteiroRelacionamentoECD(ds.FieldByName("Operacao")) == 1)
                relacoes.push_back({InteiroRelacionamentoECD(ds.FieldByName("CodigoEmpresa")),
                                    InteiroRelacionamentoECD(ds.FieldByName("CodigoEstab")),
                                    InteiroRelacionamentoECD(ds.FieldByName("CodigoPadrao")),
                                    ds.FieldByName("Cod_Cta").AsString(), espec});
            if (ds.FieldByName("Ind_Cta").AsString() != "2") continue;
            ds.Edit();
            fw::GravarAutomatico(ds.FieldByName("ControleStyle"), Variant(espec == 0 ? 0 : 2));
            ds.Post();
            // Set by any analytic row without an account, changed or not.
            if (espec == 0) FPossuiRegistroSemPreenchimento = true;
        }
    }
    // With nothing to store the marks and the flag are already up to date, so Validar still works.
    if (relacoes.empty()) return *this;
    fw::Transacao transacao(con);
    const auto apagar = con.Preparar(TVornImportacaoECDSql::GetSqlDeleteRelacPlanoEcd());
    const auto inserir = con.Preparar(TVornImportacaoECDSql::GetSqlInsertRelacPlanoEcd());
    fw::TnDMSQLDataSet sql(con);
    for (const auto& r : relacoes) {
        sessao.ExigirEmpresa(r.empresa);
        // A removed link is stored as a null account, not as 0, and skips the existence check.
        const auto espec = r.espec == 0 ? Variant() : Variant(static_cast<long long>(r.espec));
        if (!espec.IsNull() && !sql.PegarTemRegistro("PLANOESPEC", "CONTACTB",
                                                     "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pConta",
                                                     {Variant(r.empresa), espec}))
            throw fw::ENError(
                fmt::format("A conta {} relacionada à conta {} do arquivo não existe no plano de "
                            "contas da empresa {}.",
                            espec.AsInt64(), r.conta, r.empresa));
        // Delete comes before insert, under the same company, establishment, file account and
        // standard chart. Operacao is not reset, so a second Gravar sends the same rows again and
        // replaces them instead of adding to them.
        apagar->BindTodos({Variant(r.empresa), Variant(r.estab), Variant(r.conta), Variant(r.padrao)});
        apagar->Executar();
        inserir->BindTodos(
            {Variant(r.empresa), Variant(r.estab), Variant(r.conta), espec, Variant(r.padrao)});
        inserir->Executar();
    }
    // Reached after the last row: one unknown account throws earlier, and none of the relations is
    // confirmed.
    transacao.Confirmar();
    return *this;
}

// Call it after Gravar; before that the flag is false and nothing is refused. The relations are
// already committed when it throws, so the refusal stops the step without undoing them.
IRelacionamentoPlano& TVornImportacaoECDRelacionamentoPlano::Validar() {
    if (FPossuiRegistroSemPreenchimento) throw fw::ENError(kSemRelacionamentoECD);
    return *this;
}

// ---- Accounts under synthetic accounts ----

IRelacionamentoContaSintetica&
TVornImportacaoECDRelacionamentoContaSintetica::DataSet(fw::TnClientDataSet& ds) {
    FClientDataSet = &ds;
    return *this;
}

IRelacionamentoContaSintetica&
TVornImportacaoECDRelacionamentoContaSintetica::WizardControl(fw::IWizardControl& controle) {
    FWizardControl = &controle;
    return *this;
}

// Loads what numbering needs for the company. A missing mask is left empty here and refused in
// Executar once an account has to be created.
void TVornImportacaoECDRelacionamentoContaSintetica::PrepararNumeracao(fw::Conexao& con, int empresa) {
    FMascara = TnImpECDFuncoes::GetMascaraPlanoEspec(con, empresa);
    FNaturezas = TnImpECDFuncoes::GetNaturezaGrupos(con, empresa);
    if (const auto faixas =
            TnImpECDFuncoes::GetConfigGruPessoa(con, TnImpECDFuncoes::GetCodigoGruPessoa(con, empresa)))
        FCfgContaCliFor = {(*faixas)[0], (*faixas)[1], (*faixas)[2], (*faixas)[3]};
    // ContaInicial is virtual, and the standard-chart variant reads the wizard control, which must
    // be set by now.
    FProximaConta = ContaInicial(con, empresa);
}

// Returns the number without using it up; the caller adds 1 after taking it. With clients 1000 to
// 1999 and suppliers 2000 to 2999, a next number of 1500 moves to 2000, then to 3000, and 3000 is
// returned. Each jump goes past the end of a range, so the loop ends.
double TVornImportacaoECDRelacionamentoContaSintetica::ProximaContaDisponivel() {
    const auto dentro = [this](double min, double max) {
        // A maximum of 0 means there is no such range.
        return max > 0 && FProximaConta >= min && FProximaConta <= max;
    };
    // The two ranges may lie one after the other in either order: go on until outside both.
    for (;;) {
        if (dentro(FCfgContaCliFor.ClienteMin, FCfgContaCliFor.ClienteMax))
            FProximaConta = FCfgContaCliFor.ClienteMax + 1;
        else if (dentro(FCfgContaCliFor.FornecedorMin, FCfgContaCliFor.FornecedorMax))
            FProximaConta = FCfgContaCliFor.FornecedorMax + 1;
        else
            return FProximaConta;
    }
}

void TVornImportacaoECDRelacionamentoContaSintetica::Executar() {
    if (!FClientDataSet || !FWizardControl) throw fw::ENError("Relacionamento da importação ECD sem dados.");
    auto& ds = *FClientDataSet;
    if (ds.IsEmpty()) return;
    auto& sessao = fw::SessaoAtual();
    auto& con = sessao.GetConexao();
    ds.First();
    // The first row's company stands for the whole dataset: accounts, numbering and relations
    // below all use it.
    const int empresa = InteiroRelacionamentoECD(ds.FieldByName("CodigoEmpresa"));
    sessao.ExigirEmpresa(empresa);
    // Account number to trimmed classification; a row whose account is found here needs a new
    // account under it.
    std::map<long long, std::string> sinteticas;
    {
        const auto rs = fw::ExecutarSQL(con, TVornImportacaoECDSql::GetSqlPlanoEspecContaSintetica(),
                                        {Variant(empresa), Variant(1)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            sinteticas.emplace(rs->Valor(i, 0).AsInt64(), fw::Trim(rs->Valor(i, 2).AsString()));
    }
    PrepararNumeracao(con, empresa);
    const int padrao = fw::InteiroOuZero(FWizardControl->GetParametro("pCodigoPadrao"));
    struct Nova {
        fw::Bookmark linha;
        TRecDadosPlanoEspec conta;
        std::string contaArquivo;
    };
    // Planned accounts wait here, so an error while planning leaves both the database and the rows
    // as they were.
    std::vector<Nova> novas;
    std::map<std::string, int> ultimas; // synthetic classification -> last child number given
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("Ind_Cta").AsString() != "2") continue;
        const auto sintetica =
            sinteticas.find(static_cast<long long>(NumeroRelacionamentoECD(ds.FieldByName("ContaCtb"))));
        // Rows with no account, or with one that is not in the synthetic list, keep what they
        // have.
        if (sintetica == sinteticas.end()) continue;
        if (!FMascara) throw fw::ENError("Configuração do Plano específico não encontrada.");
        // The database is asked once for each synthetic account. The planned accounts are not
        // stored yet, so asking again would give the same number twice. If the largest child is 3,
        // the first row gets 4 and the next one 5.
        auto ultima = ultimas.find(sintetica->second);
        if (ultima == ultimas.end())
            ultima =
                ultimas
                    .emplace(sintetica->second, MaiorFilhaRelacionamentoECD(con, empresa, sintetica->second))
                    .first;
        const auto classificacao =
            TnImpECDFuncoes::FormatarClassificacao(sintetica->second, *FMascara, ++ultima->second);
        const auto descricao = ds.FieldByName("Cta").AsString();
        // The bookmark leads back to this row after the commit. The nature comes from the group's
        // first digit, less 1 for the array: "3.1.02" takes FNaturezas[2].
        Nova n{.linha = ds.GetBookmark(),
               .conta = {.CodigoEmpresa = empresa,
                         .CodigoEstab = InteiroRelacionamentoECD(ds.FieldByName("CodigoEstab")),
                         .ContaCtb = ProximaContaDisponivel(),
                         .TipoConta = 2,
                         .Classificacao = classificacao,
                         .Descricao = descricao,
                         .NaturezaConta = FNaturezas[GrupoRelacionamentoECD(classificacao) - 1],
                         .ApelidoConta = TnImpECDFuncoes::GetApelidoConta(descricao)},
               .contaArquivo = ds.FieldByName("Cod_Cta").AsString()};
        novas.push_back(std::move(n));
        // Uses up the number just given; ProximaContaDisponivel checks the next one against the
        // ranges again.
        FProximaConta += 1;
    }
    if (novas.empty()) return;
    {
        fw::Transacao transacao(con);
        fw::ContasNovasPlanoEspec plano(sessao, empresa);
        const auto relacionar = con.Preparar(TVornImportacaoECDSql::GetSqlUpdateRelacPlanoEcd());
        // The account goes in before the relation that points to it, row by row within the same
        // transaction.
        for (const auto& n : novas) {
            plano.Incluir(fmt::format("Conta {} do arquivo", n.contaArquivo),
                          TnImpECDFuncoes::CamposPlanoEspec(n.conta));
            relacionar->BindTodos({Variant(static_cast<long long>(n.conta.ContaCtb)), Variant(empresa),
                                   Variant(n.conta.CodigoEstab), Variant(n.contaArquivo), Variant(padrao)});
            relacionar->Executar();
        }
        transacao.Confirmar();
    }
    // This scan moves the dataset and leaves it on the last row that got an account.
    for (const auto& n : novas) {
        ds.GotoBookmark(n.linha);
        ds.Edit();
        fw::GravarAutomatico(ds.FieldByName("ContaCtb"), Variant(n.conta.ContaCtb));
        ds.Post();
    }
}

double TVornImportacaoECDRelacionamentoContaSinteticaPlanoEspec::ContaInicial(fw::Conexao& con, int empresa) {
    return TnImpECDFuncoes::ProximaContaSemGrupoPessoa(con, empresa);
}

// Takes the higher of two starts, so new numbers clear the company's accounts and the standard
// chart's range: with 500 free in the company and a range ending at 2000, numbering starts at
// 2001.
double TVornImportacaoECDRelacionamentoContaSinteticaPlanoPadrao::ContaInicial(fw::Conexao& con,
                                                                               int empresa) {
    const int padrao = fw::InteiroOuZero(FWizardControl->GetParametro("pCodigoPadrao"));
    // The range's last number is still the standard chart's own.
    return std::max(TnImpECDFuncoes::ProximaContaSemGrupoPessoa(con, empresa),
                    TnImpECDFuncoes::GetContaFinalCfgPlanoPadrao(con, padrao) + 1);
}

} // namespace vorn::ecd
