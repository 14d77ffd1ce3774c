/*
 * Checks accounting entries: rules on the dataset's current row, the accounts an import names and
 * the daily totals of an import. A broken rule either throws, often tied to the field at fault, or
 * comes back as an answer for the caller to act on. Account types are checked twice:
 * ExigirContaAnalitica answers a post from memory where it can and, for an import inside a
 * transaction, queues the account, and ConferirContasGravadas reads the queued accounts again at
 * the save. Day totals are gathered by Somar and judged by Conferir, which also empties them.
 */
#include "entries/journal/VornChecagemLctoCtb_U.h"

#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "framework/accounting/AlteracaoLctoCtb.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilFCONT.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/LeiturasTransacao.h"
#include "framework/db/ListaParametros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

// The active histories found in the open transaction: a run of entries names the same few again and again.
struct HistoricosAtivosChecagemLctoCtb {
    explicit HistoricosAtivosChecagemLctoCtb(fw::Sessao&) {}
    // Holds only histories found active, so finding a key here is already the answer; an inactive
    // one is read again each time.
    fw::LeiturasTransacao<bool> ativos;
};

// The accounts' types read in the open writing transaction: a run of entries names the same accounts again
// and again.
struct TiposContaChecagemLctoCtb {
    explicit TiposContaChecagemLctoCtb(fw::Sessao&) {}
    fw::LeiturasTransacao<fw::Variant> tipos;
};

// Analytic accounts (PLANOESPEC.TIPOCONTA 2) take entries; synthetic ones (1) only group them.
constexpr int kContaSinteticaChecagemLctoCtb = 1;
// Accounts' types an import keeps from its posts, at most.
constexpr std::size_t kMaximoTiposChecagemLctoCtb = 8192;
// Accounts one statement of a save's check reads.
constexpr std::size_t kContasPorLeituraChecagemLctoCtb = 400;

constexpr const char* kDireitoAlterarLctoOutroModulo = "DireitoAlterarLctoOutroModulo";
// The asset control's entries name no document of their own.
constexpr const char* kOrigemPatrimonioChecagemLctoCtb = "IM";

// Account types of DEFPLANOESPEC whose accounts take entries only in double entry.
constexpr const char* kTiposContaPartidaDobrada =
    "(4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22)";

// An empty field reads as 0, which the account checks here take as a side without an account.
std::int64_t InteiroChecagemLctoCtb(const fw::TnClientDataSet& ds, std::string_view campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? 0 : f.AsInt64();
}

// Gives the name shown in the question about changing another module's entry. Three origins share
// the fiscal name, and an origin not listed, such as "CB", gets the unknown one.
std::string NomeModuloOrigemChecagemLctoCtb(const std::string& origem) {
    if (origem == "FI" || origem == "CP" || origem == "CR") return "Fiscal";
    if (origem == "CT") return "Controle de Tributos";
    if (origem == "FP") return "Folha de Pagamento";
    if (origem == "WJ") return "Morvane Empresarial";
    if (origem == "IM") return "Controle Patrimonial";
    if (origem == "WL") return "Lumo";
    return "Desconhecido";
}

} // namespace

TnChecagemLctoCtb::TnChecagemLctoCtb(fw::Sessao& sessao, TVornConfigEmpresaLctoCtb& config,
                                     fw::TnClientDataSet& ds)
    : sessao_(sessao), config_(config), ds_(ds) {}

TnChecagemLctoCtb::~TnChecagemLctoCtb() = default;

int TnChecagemLctoCtb::Empresa() const {
    return static_cast<int>(InteiroChecagemLctoCtb(ds_, "CODIGOEMPRESA"));
}
std::int64_t TnChecagemLctoCtb::ContaDeb() const {
    return InteiroChecagemLctoCtb(ds_, "CONTACTBDEB");
}
std::int64_t TnChecagemLctoCtb::ContaCred() const {
    return InteiroChecagemLctoCtb(ds_, "CONTACTBCRED");
}

// Asks by the entry's key, company and establishment, with both dates left empty; a refusal
// becomes an error that stops the change.
void TnChecagemLctoCtb::ValidarAlteracaoLctoCtb() {
    if (!fw::PermiteAlterarLctoContabil(sessao_, InteiroChecagemLctoCtb(ds_, "CHAVELCTOCTB"),
                                        ds_.FieldByName("CODIGOEMPRESA").AsString(),
                                        ds_.FieldByName("CODIGOESTAB").AsString(), fw::Data(), fw::Data()))
        throw fw::ENError(std::string(VornSLctoConciliadoNaoAltera));
}

// The company is set on the control before each question, because the answer depends on the
// company it last received.
bool TnChecagemLctoCtb::EhOptanteIFRS(int empresa) {
    auto& ifrs = fw::ControleOpcaoIFRS(sessao_);
    ifrs.SetCodigoEmpresa(empresa);
    return ifrs.GetEhOptanteIFRS();
}

bool TnChecagemLctoCtb::PossuiSPED(int empresa, fw::Data referencia) {
    auto& sped = fw::ControleSPEDContabil(sessao_);
    // Company and reference date both have to be set before the option is asked; the date decides
    // which period is looked at.
    sped.SetCodigoEmpresa(empresa);
    sped.SetDataFinal(referencia);
    return sped.GetEhOpSPEDCtb();
}

bool TnChecagemLctoCtb::EhOptanteFCONT(int empresa, fw::Data data) {
    auto& fcont = fw::UtilFCONT(sessao_);
    fcont.SetCodigoEmpresa(empresa);
    return fcont.ProcurarOpcao(data);
}

TnLoteLctoCtb TnChecagemLctoCtb::PegarConfigLote() {
    return TnRegrasDataLctoCtb(sessao_, config_)
        .PegarLote(Empresa(), ds_.FieldByName("CODIGOLOTECTB").Value());
}

// Applies only to companies that opted for IFRS. The period includes both its first and last day,
// and an entry without a date counts as having no model, so it is refused as well.
void TnChecagemLctoCtb::ValidarModeloIFRS() {
    const int empresa = Empresa();
    if (!EhOptanteIFRS(empresa)) return;
    const auto& data = ds_.FieldByName("DATALCTOCTB");
    const bool temModelo =
        !data.IsNull() && sessao_.SQL().PegarTemRegistro(
                              "OPCAOIFRSMODELO", "MODELOADOCAO",
                              "CODIGOEMPRESA = :pEmpresa AND :pData BETWEEN DATAINICIAL AND DATAFINAL",
                              {fw::Variant(empresa), fw::Variant(data.AsData())});
    if (!temModelo)
        throw fw::EnField("DATALCTOCTB", "Não foi encontrada configuração para o Modelo de Adoção do IFRS no "
                                         "período do lançamento!");
}

void TnChecagemLctoCtb::VerificarLimiteUsuario() {
    const auto& campo = ds_.FieldByName("DATALCTOCTB");
    // The date before the edit goes along with the new one, so that the limit rule can tell a
    // changed date from a new entry. An empty date is passed on as an empty fw::Data.
    TnRegrasDataLctoCtb(sessao_, config_)
        .ValidarLimiteUsuario(Empresa(), campo.IsNull() ? fw::Data() : campo.AsData(), DataAnterior());
}

// None on an insert, and none when the edited entry had no date before; otherwise the value the
// row had before the edit.
std::optional<fw::Data> TnChecagemLctoCtb::DataAnterior() const {
    if (ds_.State() == fw::EstadoDataSet::Insert) return std::nullopt;
    const auto antes = ds_.FieldByName("DATALCTOCTB").OldValue();
    if (antes.IsNull()) return std::nullopt;
    return antes.AsData();
}

// A non-blank origin key marks the entry as another module's, and so does the origin "IM" even
// with an empty key. A key made only of spaces counts as empty: with origin "CB" such an entry is
// not another module's.
bool TnChecagemLctoCtb::EhLctoOutroModulo() const {
    const auto& chave = ds_.FieldByName("CHAVEORIGEM");
    return (!chave.IsNull() && !fw::Trim(chave.AsString()).empty()) ||
           ds_.FieldByName("CODIGOORIGLCTOCTB").AsString() == kOrigemPatrimonioChecagemLctoCtb;
}

// The same rule as EhLctoOutroModulo, for use inside a query: a change to one has to be made to
// the other, or lists and checks disagree. The alias goes into the text as it is, so it must be a
// name written in code. The coalesce makes a null key count as blank.
std::string TnChecagemLctoCtb::CondicaoLctoOutroModulo(std::string_view alias) {
    // 'IM' is kOrigemPatrimonioChecagemLctoCtb, written in the text: a constant of code, never a value.
    return fmt::format("(coalesce(trim({0}.CHAVEORIGEM), '') <> '' or {0}.CODIGOORIGLCTOCTB = 'IM')", alias);
}

bool TnChecagemLctoCtb::AlterarChaveOrigem() {
    // The right comes before the question: a user without it gets an error, while false means that
    // the change was not confirmed.
    if (!DireitoAlterarLctoOutroModulo(sessao_))
        throw fw::ENError(std::string(VornSLctoOutroModuloSemDireito));
    return PerguntarAlterarChaveOrigem(sessao_, ds_.FieldByName("CODIGOORIGLCTOCTB").AsString(),
                                       telaConfiguravel_);
}

bool TnChecagemLctoCtb::DireitoAlterarLctoOutroModulo(fw::Sessao& sessao) {
    return sessao.Direitos().PegarDireito(kDireitoAlterarLctoOutroModulo) ==
           fw::TnDMDireitoUsuario::DireitoConcedido;
}

bool TnChecagemLctoCtb::PerguntarAlterarChaveOrigem(fw::Sessao& sessao, const std::string& origem,
                                                    bool telaConfiguravel) {
    // Origin "CE" is accepted without a question, even where the screen cannot ask; for the other
    // origins a screen that is not configurable means no.
    if (origem == "CE") return true;
    if (!telaConfiguravel) return false;
    const auto nome = NomeModuloOrigemChecagemLctoCtb(origem);
    // The name for "WJ" stands alone, without the word "módulo" before it.
    const std::string modulo = (origem == "WJ" ? "" : "módulo ") + nome;
    const auto texto = "Este lançamento contábil pertence ao " + modulo + ". " +
                       "Alterações neste lançamento, o tornará pertencente ao módulo Contabilidade. " +
                       "Isso fará com que o " + modulo + " não reconheça este " +
                       "lançamento em caso de refazer a contabilização. Deseja continuar com as alterações?";
    fw::EscopoSessao escopo(sessao);
    // The result is the index of the chosen button, so 0 is "Sim" and any other result keeps the
    // entry as it is.
    return fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                           "LctoCtbAlterarChaveOrigem") == 0;
}

// Answers for an analytic account only, since C.TIPOCONTA must be 2. Imports and a side without an
// account never reach the query. A definition on a synthetic account reaches all levels below it
// through the classification: the dot in the LIKE pattern makes "1.1" cover "1.1.02" but not
// "1.10".
bool TnChecagemLctoCtb::ContaDePartidaDobrada(std::int64_t conta) {
    if (importacao_ || conta == 0) return false;
    const int empresa = Empresa();
    // The account is defined so itself, or lies under a synthetic account defined so.
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        std::string(
            "SELECT 1 FROM DEFPLANOESPEC DP JOIN PLANOESPEC PE ON PE.CODIGOEMPRESA = DP.CODIGOEMPRESA "
            "AND PE.CONTACTB = DP.CONTACTB JOIN PLANOESPEC C ON C.CODIGOEMPRESA = DP.CODIGOEMPRESA "
            "AND C.CONTACTB = :pConta AND C.TIPOCONTA = 2 WHERE DP.CODIGOEMPRESA = :pEmpresa AND "
            "DP.TIPOCONTA IN ") +
            kTiposContaPartidaDobrada +
            " AND ((PE.TIPOCONTA = 2 AND PE.CONTACTB = C.CONTACTB) OR (PE.TIPOCONTA <> 2 AND "
            "C.CLASSIFCONTA LIKE PE.CLASSIFCONTA || '.%'))",
        {fw::Variant(conta), fw::Variant(empresa)});
    return !rs->IsEmpty();
}

std::string TnChecagemLctoCtb::GetDescricaoTipoLancamentoConta(std::string_view tipoControle) {
    if (tipoControle == "LN") return "Ambos";
    if (tipoControle == "LS") return "Societário";
    return "Fiscal";
}

// One linked account is enough: if the debit account is linked to group 3 and the credit account
// to group 5, a history of either group passes. Account 0 is always in the list, so links stored
// under account 0 apply to every entry. Where links exist, a missing history or one without a
// group is refused.
bool TnChecagemLctoCtb::ValidarContaVinculadaGrupoHisLcto() {
    std::vector<fw::Variant> contas{fw::Variant(std::int64_t{0}), fw::Variant(ContaDeb()),
                                    fw::Variant(ContaCred())};
    const auto& historico = ds_.FieldByName("CODIGOHISTCTB");
    const fw::Variant grupo =
        historico.IsNull() ? fw::Variant()
                           : sessao_.SQL().PegarValorCampo("HISTORICOCTB", "CODIGOGRUPOHISTCTB",
                                                           "CODIGOHISTCTB = :pHist", {historico.Value()});
    // Answers in three ways: -1 when the table links none of these accounts, 0 when links exist
    // but not to the history's group, 1 when one matches. Keeping -1 apart from 0 is what lets the
    // search go on to the next chart.
    const auto vinculada = [&](const char* tabela, const char* colunaPlano, int plano) {
        const auto condicao = fmt::format("{} = :pPlano AND CONTACTB IN (:pC0, :pC1, :pC2)", colunaPlano);
        std::vector<fw::Variant> valores{fw::Variant(plano)};
        valores.insert(valores.end(), contas.begin(), contas.end());
        if (!sessao_.SQL().PegarTemRegistro(tabela, "CODIGOGRUPOHISTCTB", condicao, valores)) return -1;
        if (grupo.IsNull()) return 0;
        // The group is appended last because its condition is added at the end of the text; the
        // values follow the order of the parameters.
        valores.push_back(grupo);
        return sessao_.SQL().PegarTemRegistro(tabela, "CODIGOGRUPOHISTCTB",
                                              condicao + " AND CODIGOGRUPOHISTCTB = :pGrupo", valores)
                   ? 1
                   : 0;
    };
    const int empresa = Empresa();
    // The company's own links decide whenever there are any, for or against. The standard chart is
    // consulted only when there are none and the company uses one; with no links in either, every
    // history is accepted.
    if (const int r = vinculada("PLESPGRHISTCTB", "CODIGOEMPRESA", empresa); r >= 0) return r == 1;
    const auto cfgPlano = fw::PegarDadosCfgPlanoEspec(sessao_.GetConexao(), empresa);
    if (cfgPlano.UsaPlanoPadrao && cfgPlano.CodigoPadrao != 0)
        if (const int r = vinculada("PLPADGRHISTCTB", "CODIGOPADRAO", cfgPlano.CodigoPadrao); r >= 0)
            return r == 1;
    return true;
}

bool TnChecagemLctoCtb::HistoricoAtivo() {
    const auto& campo = ds_.FieldByName("CODIGOHISTCTB");
    // On an insert the earlier value counts as empty. An unchanged history passes even if it was
    // deactivated since, so old entries can still be edited; a history cleared during an edit is
    // refused, while an insert without one passes.
    const auto antes = ds_.State() == fw::EstadoDataSet::Insert ? fw::Variant() : campo.OldValue();
    if (campo.Value() == antes || (campo.IsNull() && antes.IsNull())) return true;
    if (campo.IsNull()) return false;
    auto& ativos = sessao_.Servico<HistoricosAtivosChecagemLctoCtb>().ativos;
    const auto& con = sessao_.GetConexao();
    auto chave = campo.Value().AsString();
    if (ativos.Achar(con, chave)) return true;
    if (!sessao_.SQL().PegarTemRegistro("HISTORICOCTB", "CODIGOHISTCTB",
                                        "CODIGOHISTCTB = :pHist AND STATUS = 0", {campo.Value()}))
        return false;
    // Kept only after the active row was found, so a history activated later is seen at the next
    // check.
    ativos.Guardar(con, std::move(chave), true);
    return true;
}

namespace {

// The separator keeps pairs apart that would otherwise run together: company 1 with account 23
// gives "1|23", company 12 with account 3 gives "12|3".
std::string ChaveTipoContaChecagemLctoCtb(int empresa, std::int64_t conta) {
    return std::to_string(empresa) + '|' + std::to_string(conta);
}

} // namespace

// Returns the account's type, or null when the chart does not have it. Up to three memories are
// asked before the database: tiposRodada_ for an import's posts inside a transaction, the
// session's readings of the open transaction, and tiposPostados_ for an import's posts outside
// one. With postagem false, neither of the import's memories is read or filled.
fw::Variant TnChecagemLctoCtb::TipoConta(int empresa, std::int64_t conta, bool postagem) {
    const auto& con = sessao_.GetConexao();
    const bool emTransacao = con.InTransaction();
    // An import's post inside a caller's transaction: what its writes since the read may have changed is
    // decided by the save, which reads the account again.
    const bool rodada = postagem && importacao_ && emTransacao;
    const ContaEmpresa chaveConta{empresa, conta};
    if (rodada) {
        if (const auto it = tiposRodada_.find(chaveConta); it != tiposRodada_.end()) {
            // Named once for the next save, however many of its rows name it.
            if (it->second.gravacao != gravacaoAtual_) {
                // Marks the account as queued for the save now ahead. LerTiposAConferir raises
                // gravacaoAtual_, so the first post after a save queues it again.
                it->second.gravacao = gravacaoAtual_;
                contasAConferir_.push_back(chaveConta);
            }
            return it->second.tipo;
        }
        // Queued before its type is known, so the save looks at it whatever answers below. When
        // the transaction's readings answer, tiposRodada_ is not filled and the account may be
        // queued again by the next row; LerTiposAConferir removes such repeats.
        contasAConferir_.push_back(chaveConta);
    }
    auto& lidos = sessao_.Servico<TiposContaChecagemLctoCtb>().tipos;
    auto chave = ChaveTipoContaChecagemLctoCtb(empresa, conta);
    if (const auto* tipo = lidos.Achar(con, chave)) return *tipo;
    // Outside a transaction nothing read holds: an import's posts keep it until the save decides.
    const bool lembrar = postagem && importacao_ && !emTransacao;
    if (lembrar)
        if (const auto it = tiposPostados_.find(chaveConta); it != tiposPostados_.end()) return it->second;
    auto tipo = sessao_.SQL().PegarValorCampo("PLANOESPEC", "TIPOCONTA",
                                              "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                              {fw::Variant(empresa), fw::Variant(conta)});
    // An account not found is not remembered, so creating it lets the next post through.
    if (tipo.IsNull()) return tipo;
    lidos.Guardar(con, std::move(chave), tipo);
    // Only an account that takes entries: a refused one is read again, and may be corrected meanwhile.
    // Bounded: a run naming ever new accounts reads them again rather than growing without end.
    if (tipo.AsInt() == kContaSinteticaChecagemLctoCtb) return tipo;
    if (rodada) {
        // At 8192 accounts the whole memory is emptied and starts again with the current one. This
        // costs only new reads: the accounts already queued for the save are held in
        // contasAConferir_.
        if (tiposRodada_.size() >= kMaximoTiposChecagemLctoCtb) tiposRodada_.clear();
        // Stamped with the coming save because the account was queued above; without the stamp the
        // next row would queue it a second time.
        tiposRodada_.insert_or_assign(chaveConta, TipoRodada{tipo, gravacaoAtual_});
    } else if (lembrar) {
        if (tiposPostados_.size() >= kMaximoTiposChecagemLctoCtb) tiposPostados_.clear();
        tiposPostados_.insert_or_assign(chaveConta, tipo);
    }
    return tipo;
}

// Fills tiposGravadas_ with the types of the accounts queued since the last save, as the database
// holds them now. TipoContaGravada then answers the save's rows from there.
void TnChecagemLctoCtb::LerTiposAConferir() {
    auto& con = sessao_.GetConexao();
    // Taken before the reads, so that the types are tied to the state of the connection they were
    // read in. A mark of 0 never lets earlier types stand.
    const auto marca = fw::MarcaLeiturasTransacao(con);
    // A writing transaction on SQLite holds the whole database: while the connection's mark stays, what an
    // earlier save read still holds, and only the accounts it did not read are read. Elsewhere another
    // session may change an account between two saves: each save reads all of its accounts again.
    const bool valemLidas = marca != 0 && marca == marcaGravadas_ &&
                            con.GetDialeto() == fw::Dialeto::SQLite &&
                            tiposGravadas_.size() < kMaximoTiposChecagemLctoCtb;
    if (!valemLidas) tiposGravadas_.clear();
    marcaGravadas_ = marca;
    // The accounts the posts named since the last save, each once, by company and then account: one statement
    // reads accounts of one company. The posts after this name theirs for the next save.
    ++gravacaoAtual_;
    // The queue is taken and left empty, which is also how ConferirContasGravadas knows that later
    // rows of the same save need no new reading.
    auto contas = std::exchange(contasAConferir_, {});
    std::sort(contas.begin(), contas.end());
    // unique removes only neighbours that are equal, so it depends on the sort above; the loop
    // below needs that order too, to find each company's accounts together.
    contas.erase(std::unique(contas.begin(), contas.end()), contas.end());
    std::erase_if(contas, [this](const ContaEmpresa& c) { return tiposGravadas_.contains(c); });
    auto it = contas.begin();
    while (it != contas.end()) {
        const int empresa = it->first;
        const auto primeira = it;
        std::vector<std::int64_t> daEmpresa;
        // A statement ends at 400 accounts or at the next company: 900 accounts of one company
        // take three statements, of 400, 400 and 100.
        for (; it != contas.end() && it->first == empresa &&
               daEmpresa.size() < kContasPorLeituraChecagemLctoCtb;
             ++it)
            daEmpresa.push_back(it->second);
        // The company is the first value because its parameter comes first in the text; the
        // accounts of the list follow it.
        std::vector<fw::Variant> valores{fw::Variant(empresa)};
        const auto sql = "SELECT CONTACTB, TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND " +
                         fw::CondicaoNaLista("CONTACTB", "pConta", daEmpresa, valores);
        // An account the statement does not return is not in the chart.
        for (auto c = primeira; c != it; ++c)
            tiposGravadas_.insert_or_assign(*c, fw::Variant());
        const auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto tipo = rs->Valor(i, 1);
            const auto conta = rs->Valor(i, 0).AsInt64();
            // Replaces the null put there before the query; an account that keeps the null is
            // later refused as missing from the chart.
            tiposGravadas_.insert_or_assign(ContaEmpresa{empresa, conta}, tipo);
        }
    }
}

// Answers from what LerTiposAConferir read, as long as the connection's mark is still the one
// taken then. An account that was not queued, or a moved mark, goes to TipoConta with postagem
// false, which leaves out what the posts remembered.
fw::Variant TnChecagemLctoCtb::TipoContaGravada(int empresa, std::int64_t conta) {
    // The mark moves with every rollback and every statement that may change rows: then it is read again.
    if (marcaGravadas_ != 0 && fw::MarcaLeiturasTransacao(sessao_.GetConexao()) == marcaGravadas_)
        if (const auto it = tiposGravadas_.find({empresa, conta}); it != tiposGravadas_.end())
            return it->second;
    return TipoConta(empresa, conta, false);
}

namespace {

// The refusal of a side whose account is not in the chart or groups other accounts.
void ExigirTipoAnaliticoChecagemLctoCtb(std::string_view campo, const fw::Variant& tipo) {
    const bool debito = campo == "CONTACTBDEB";
    if (tipo.IsNull())
        throw fw::EnField(std::string(campo), std::string(debito ? fw::msg::VornSContaNaoExisteDeb
                                                                 : fw::msg::VornSContaNaoExisteCred));
    // Only type 1 is refused here, after the missing account; any other type passes. The field
    // decides between the debit and the credit wording.
    if (tipo.AsInt() == kContaSinteticaChecagemLctoCtb)
        throw fw::EnField(std::string(campo), std::string(debito ? fw::msg::VornSTipoContaInvalidaDeb
                                                                 : fw::msg::VornSTipoContaInvalidaCred));
}

} // namespace

// The check at post time: postagem is true, so an import may be answered from memory and the
// account is left for the save to confirm.
void TnChecagemLctoCtb::ExigirContaAnalitica(std::string_view campo, int empresa, std::int64_t conta) {
    ExigirTipoAnaliticoChecagemLctoCtb(campo, TipoConta(empresa, conta, true));
}

// The check at save time, called for each row with its two accounts. What was remembered outside a
// transaction ends here, since the save decides by what the database holds. A side with account 0
// is skipped, so an entry with one account is checked on that side alone.
void TnChecagemLctoCtb::ConferirContasGravadas(int empresa, std::int64_t contaDeb, std::int64_t contaCred) {
    tiposPostados_.clear();
    // The save's first row: the accounts the posts named, read at once for every row of the save.
    if (!contasAConferir_.empty()) LerTiposAConferir();
    for (const auto& [campo, conta] :
         {std::pair{"CONTACTBDEB", contaDeb}, std::pair{"CONTACTBCRED", contaCred}})
        if (conta != 0) ExigirTipoAnaliticoChecagemLctoCtb(campo, TipoContaGravada(empresa, conta));
}

// An entry dated on the first day of cost-centre use already counts; one dated the day before does
// not. An account without a classification, or missing from the chart, gives false.
bool TnChecagemLctoCtb::VerificarContaRateio(int empresa, std::int64_t conta, fw::Data data) {
    if (conta == 0 || !config_.GetUsaCentroCusto() || config_.GetDataInicialCentroCusto() > data)
        return false;
    const auto classif = sessao_.SQL().PegarValorCampo("PLANOESPEC", "CLASSIFCONTA",
                                                       "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                                       {fw::Variant(empresa), fw::Variant(conta)});
    return ProcurarClassifRateio(empresa, classif.IsNull() ? std::string() : classif.AsString());
}

bool TnChecagemLctoCtb::ProcurarClassifRateio(int, const std::string& classificacao) {
    const auto& grupos = config_.GerencialGrupo();
    // Climbs from the account's classification to its groups, one level at a time: "1.1.02", then
    // "1.1", then "1". The first level found among the configured groups settles it, and the climb
    // ends when nothing is left of the text.
    for (auto c = classificacao; !c.empty(); c = fw::RetirarUltimoNivelClassificacao(c))
        if (std::find(grupos.begin(), grupos.end(), c) != grupos.end()) return true;
    return false;
}

fw::Decimal TnChecagemLctoCtb::VerificarPorcentContaRateio(int empresa, std::int64_t conta) {
    const auto soma = sessao_.SQL().PegarValorCampo("RATCENTROCUSTO", "SUM(PERCRATEIO)",
                                                    "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                                    {fw::Variant(empresa), fw::Variant(conta)});
    // A sum over no rows is null, so an account without a distribution gives zero percent.
    return soma.IsNull() ? fw::Decimal() : soma.AsDecimal();
}

// An entry with both accounts adds its value to both totals and cannot unbalance the day; only
// one-sided entries can. A debit of 100 alone is balanced by credits of 60 and 40 if they share
// date, company and establishment.
void TnTotaisDiaImportacaoLctoCtb::Somar(int empresa, int estab, fw::Data data, bool temDebito,
                                         bool temCredito, const fw::Decimal& valor) {
    auto& dia = dias_[{data, empresa, estab}];
    if (temDebito) dia.debito = dia.debito + valor;
    if (temCredito) dia.credito = dia.credito + valor;
}

// One text for each day, company and establishment whose totals differ. The difference is debits
// less credits, so it is negative when the credits are greater.
std::vector<std::string> TnTotaisDiaImportacaoLctoCtb::Diferencas() const {
    std::vector<std::string> textos;
    for (const auto& [chave, t] : dias_) {
        if (t.debito == t.credito) continue;
        const auto& [data, empresa, estab] = chave;
        textos.push_back(fmt::format(fmt::runtime(fw::msg::VornSDiferencaDiaImportacao), data.ToString(),
                                     fw::FormatFloat("#,##0.00", t.debito),
                                     fw::FormatFloat("#,##0.00", t.credito),
                                     fw::FormatFloat("#,##0.00", t.debito - t.credito), empresa, estab));
    }
    return textos;
}

void TnTotaisDiaImportacaoLctoCtb::Conferir() {
    const auto textos = Diferencas();
    // Emptied before the error is thrown, so the totals of a refused import do not carry over into
    // the next one.
    dias_.clear();
    if (textos.empty()) return;
    std::string texto;
    // All differences go into one error, a line for each, so the user sees every day to correct at
    // once.
    for (const auto& t : textos)
        texto += (texto.empty() ? "" : "\n") + t;
    throw fw::ENError(texto);
}

} // namespace vorn
