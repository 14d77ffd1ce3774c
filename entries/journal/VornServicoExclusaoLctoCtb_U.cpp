/*
 * Decides whether entries may be deleted, and removes them with what hangs on them:
 * reconciliations, lines, relation rows and, by option, their LCDPR group or their transaction.
 * The checks read a set of keys and stop at the first refusal, which becomes an exception; a
 * single entry is checked as a set of one. Excluir checks and deletes one entry, while
 * PrepararExclusao does the work around it without checking and leaves the entry's own row to its
 * caller. ExcluirConjunto does the same for a whole set with set statements. Undoing a
 * reconciliation and archiving read rows that later steps delete, so they come first.
 */
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"

#include "entries/journal/RegrasDataLctoCtb.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/LogDB.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vorn {
namespace {

// The parameters stand in the order in which ValoresServicoExclusaoLctoCtb gives their values,
// company and then key.
constexpr const char* kCondicaoServicoExclusaoLctoCtb =
    "CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb";
constexpr const char* kDireitoArquivoServicoExclusaoLctoCtb = "DireitoControlaLancamentoExcluido";
// Not reconciled, as the statement lines keep it.
constexpr const char* kLinhaAbertaServicoExclusaoLctoCtb = "0";

// A statement-line table and the table of its relation rows to entries, with the columns that name a line
// beyond company, establishment and account.
struct ConciliacaoServicoExclusaoLctoCtb {
    const char* linha;
    const char* relacao;
    const char* data;
    const char* sequencia;
};

// These names go straight into the SQL of both the check and the undoing, so another kind of
// statement line needs only a row here. Both of its tables must have the company, establishment,
// account and CHAVELCTOCTB columns, and the line table CONCILLCTOCTB as well.
constexpr ConciliacaoServicoExclusaoLctoCtb kConciliacoesServicoExclusaoLctoCtb[] = {
    {"CONCBANCLCTO", "CONCBANCLCTOBANC", "DATALCTOBANC", "SEQLCTOBANC"},
    {"OPENFINANCECONCCARTAOLCTO", "OPENFINANCECONCCARLCTORELAC", "DATALCTO", "SEQLCTO"},
    {"OPENFINANCEINVESTIMENTO", "OPENFINANCEINVESTIMENTORELAC", "DATALCTO", "SEQLCTO"},
};

// The entry's rows in the tables that belong to it alone: cost-centre and activity lines, participants
// and the Q100 record.
constexpr const char* kLinhasServicoExclusaoLctoCtb[] = {"LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE",
                                                         "LCTOCTBQ100"};

// The flags that say reconciled in SQL, the set form of ConciliadoServicoExclusaoLctoCtb: a flag is one
// character.
constexpr const char* kDigitosConciliadoServicoExclusaoLctoCtb =
    "('1', '2', '3', '4', '5', '6', '7', '8', '9')";
// Either side may be reconciled alone, so both flags are tested. The row must be aliased L, and a
// null flag is in no list and so counts as open.
std::string ConciliadoConjuntoServicoExclusaoLctoCtb() {
    return fmt::format("(L.LCTOCONCILDEB in {0} or L.LCTOCONCILCRED in {0})",
                       kDigitosConciliadoServicoExclusaoLctoCtb);
}

// The set that the checks of one entry, or of what goes with it, build: apart from the caller's sets.
constexpr std::string_view kTabelaChecagemServicoExclusaoLctoCtb = "VORN_TMP_CHECAGEMLCTOCTB";
// The set's entries, each joined to its row L, in key order.
constexpr const char* kLctosServicoExclusaoLctoCtb =
    "from {0} K join LCTOCTB L on L.CODIGOEMPRESA = K.CODIGOEMPRESA and L.CHAVELCTOCTB = K.CHAVELCTOCTB";

// The key in the first two columns of a row read.
TChaveLctoCtb ChaveServicoExclusaoLctoCtb(const std::vector<fw::Variant>& linha) {
    // Every select whose rows come here has to list the company first and the key second; an
    // aggregate such as min(L.CHAVELCTOCTB) will do as the key.
    return {static_cast<int>(linha[0].AsInt64()), linha[1].AsInt64()};
}

// A side is reconciled when its flag reads as a number other than 0.
bool ConciliadoServicoExclusaoLctoCtb(const fw::Variant& flag) {
    if (flag.IsNull()) return false;
    // Read as a number, "2" is reconciled, while "0" and text that is no number are not.
    const auto numero = fw::Decimal::TryParse(fw::Trim(flag.AsString()));
    return numero && !numero->IsZero();
}

fw::Valores ValoresServicoExclusaoLctoCtb(TChaveLctoCtb lcto) {
    return {fw::Variant(lcto.empresa), fw::Variant(static_cast<long long>(lcto.chave))};
}

void AcrescentarServicoExclusaoLctoCtb(std::vector<TChaveLctoCtb>& lista, TChaveLctoCtb lcto,
                                       TChaveLctoCtb excluir) {
    // The entry under deletion is left out because its own flow releases it, and a repeated one
    // because it must be released once only.
    if (lcto == excluir || std::find(lista.begin(), lista.end(), lcto) != lista.end()) return;
    lista.push_back(lcto);
}

} // namespace

TnServicoExclusaoLctoCtb::TnServicoExclusaoLctoCtb(fw::Sessao& sessao,
                                                   TnServicoLctoCtbExcluido& servicoExcluido)
    : sessao_(sessao), servicoExcluido_(servicoExcluido) {}

bool TnServicoExclusaoLctoCtb::ArquivaExcluidos() const {
    return sessao_.Direitos().PegarDireito(kDireitoArquivoServicoExclusaoLctoCtb) ==
           fw::TnDMDireitoUsuario::DireitoConcedido;
}

// True for an entry on either side of the relation, as main entry or as detail. ExcluirGrupoLCDPR
// may be called only after this answered true.
bool TnServicoExclusaoLctoCtb::PertenceGrupoLCDPR(TChaveLctoCtb lcto) const {
    return sessao_.SQL().PegarTemRegistro(
        "LCTOCTBRELACLCDPR", "CODIGOEMPRESA",
        "(CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb) or "
        "(CODIGOEMPRESADET = :pCodigoEmpresa and CHAVELCTOCTBDET = :pChaveLctoCtb)",
        ValoresServicoExclusaoLctoCtb(lcto));
}

// Finds the main entry first and then lists its details, without the entry asked about. With main
// entry 10 and details 11 and 12, asking for 10 gives 11 and 12, and asking for 11 gives 10 and
// 12.
std::vector<TChaveLctoCtb> TnServicoExclusaoLctoCtb::OutrosGrupoLCDPR(TChaveLctoCtb lcto) const {
    auto& sql = sessao_.SQL();
    std::vector<TChaveLctoCtb> outros;
    TChaveLctoCtb principal = lcto;
    // An entry with relation rows of its own is taken as the main one, even if it is also a detail
    // elsewhere; only without them is its main entry looked up.
    if (!sql.PegarTemRegistro("LCTOCTBRELACLCDPR", "CODIGOEMPRESA", kCondicaoServicoExclusaoLctoCtb,
                              ValoresServicoExclusaoLctoCtb(lcto))) {
        const auto valores =
            sql.PegarValoresCampo("LCTOCTBRELACLCDPR", "CODIGOEMPRESA, CHAVELCTOCTB",
                                  "CODIGOEMPRESADET = :pCodigoEmpresa and CHAVELCTOCTBDET = :pChaveLctoCtb",
                                  ValoresServicoExclusaoLctoCtb(lcto));
        if (valores.empty()) return outros;
        principal = {static_cast<int>(valores[0].AsInt64()), valores[1].AsInt64()};
        // The query below returns details only, so the main entry has to be added here.
        outros.push_back(principal);
    }
    const auto detalhes = fw::ExecutarSQL(
        sessao_.GetConexao(),
        "select CODIGOEMPRESADET, CHAVELCTOCTBDET from LCTOCTBRELACLCDPR where CODIGOEMPRESA = "
        ":pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb order by CODIGOEMPRESADET, CHAVELCTOCTBDET",
        ValoresServicoExclusaoLctoCtb(principal));
    for (const auto& linha : detalhes->Linhas())
        AcrescentarServicoExclusaoLctoCtb(outros, {static_cast<int>(linha[0].AsInt64()), linha[1].AsInt64()},
                                          lcto);
    // The main entry went in ahead of the details, so the list is sorted to come back in key
    // order.
    std::sort(outros.begin(), outros.end());
    return outros;
}

// The transaction number comes from the saved row, so this has to run before that row is deleted.
// The search stays within the entry's company, since the number is matched together with it.
std::vector<TChaveLctoCtb> TnServicoExclusaoLctoCtb::OutrosDaTransacao(TChaveLctoCtb lcto) const {
    std::vector<TChaveLctoCtb> outros;
    const auto transacao = sessao_.SQL().PegarValorCampo(
        "LCTOCTB", "TRANSCTB", kCondicaoServicoExclusaoLctoCtb, ValoresServicoExclusaoLctoCtb(lcto));
    // An entry without a transaction shares nothing with the other entries without one.
    if (transacao.IsNull() || transacao.AsInt64() == 0) return outros;
    const auto chaves =
        fw::ExecutarSQL(sessao_.GetConexao(),
                        "select CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa "
                        "and TRANSCTB = :pTransCtb and CHAVELCTOCTB <> :pChaveLctoCtb "
                        "order by CHAVELCTOCTB",
                        {fw::Variant(lcto.empresa), fw::Variant(transacao.AsInt64()),
                         fw::Variant(static_cast<long long>(lcto.chave))});
    for (const auto& linha : chaves->Linhas())
        outros.push_back({lcto.empresa, linha[0].AsInt64()});
    return outros;
}

void TnServicoExclusaoLctoCtb::ChecarExclusao(TChaveLctoCtb lcto, const TChecagemExclusaoLctoCtb& checagem) {
    // The temporary set lasts only for this call, which lets the check of the accompanying entries
    // use the same table name afterwards.
    TConjuntoChavesLctoCtb chaves{sessao_.GetConexao(), kTabelaChecagemServicoExclusaoLctoCtb};
    chaves.Acrescentar({lcto});
    const auto recusa = RecusarExclusao(chaves, checagem);
    if (!recusa) return;
    // A refusal tied to a field keeps the field's name, so the caller can tell which one is at
    // fault; the others go out as a plain error.
    if (!recusa->campo.empty()) throw fw::EnField(recusa->campo, recusa->motivo);
    throw fw::ENError(recusa->motivo);
}

// Checks what PrepararExclusao would delete along with the entry, so the choice between group and
// transaction has to stay the same in both. A group takes precedence: an entry of a group does not
// bring its transaction when both options are on.
void TnServicoExclusaoLctoCtb::ChecarExclusaoAcompanhantes(TChaveLctoCtb lcto,
                                                           const TOpcoesExclusaoLctoCtb& opcoes,
                                                           const TChecagemExclusaoLctoCtb& checagem) {
    std::vector<TChaveLctoCtb> outros;
    if (opcoes.grupoLCDPR && PertenceGrupoLCDPR(lcto))
        outros = OutrosGrupoLCDPR(lcto);
    else if (opcoes.transacao)
        outros = OutrosDaTransacao(lcto);
    if (outros.empty()) return;
    TConjuntoChavesLctoCtb chaves{sessao_.GetConexao(), kTabelaChecagemServicoExclusaoLctoCtb};
    chaves.Acrescentar(outros);
    ChecarExclusaoConjunto(chaves, checagem);
}

void TnServicoExclusaoLctoCtb::ChecarExclusaoConjunto(const TConjuntoChavesLctoCtb& chaves,
                                                      const TChecagemExclusaoLctoCtb& checagem) {
    const auto recusa = RecusarExclusao(chaves, checagem);
    // The refused entry can be any of the set, so the message carries its key; the refusal's field
    // name is not passed on.
    if (recusa) throw fw::ENError(fmt::format("Lançamento {}: {}", recusa->lcto.chave, recusa->motivo));
}

// In the order of the entry module's before-delete; each check reads the whole set at once.
std::optional<TnServicoExclusaoLctoCtb::Recusa>
TnServicoExclusaoLctoCtb::RecusarExclusao(const TConjuntoChavesLctoCtb& chaves,
                                          const TChecagemExclusaoLctoCtb& checagem) {
    // The first refusal ends the checks, so the user is not asked about another module's entry
    // when a reconciliation already holds one of the set.
    if (auto recusa = RecusarConciliado(chaves, checagem.flagConciliacao)) return recusa;
    // When the caller has dealt with the entries of other modules itself, both the right and the
    // question are skipped.
    if (!checagem.outroModuloDoChamador)
        if (auto recusa = RecusarOutroModulo(chaves, checagem.perguntar)) return recusa;
    if (auto recusa = RecusarLimiteUsuario(chaves)) return recusa;
    if (auto recusa = RecusarSituacaoExercicio(chaves)) return recusa;
    return RecusarLoteFechado(chaves);
}

// Held: a side flagged with a digit other than 0 (other than the flag the caller takes), or, for an entry
// without the flag the caller takes, a relation row or a statement line that names it.
std::optional<TnServicoExclusaoLctoCtb::Recusa>
TnServicoExclusaoLctoCtb::RecusarConciliado(const TConjuntoChavesLctoCtb& chaves, const std::string& flag) {
    // The flag is the only parameter of the statement, and its single value serves every place
    // that names it. Without a flag both fragments stay empty, and the relation and line test
    // applies to the whole set.
    fw::Valores valores;
    std::string outroFlag, semFlag;
    if (!flag.empty()) {
        outroFlag = " and {0} <> :pFlag";
        // The coalesce matters: a null flag compared with the parameter gives null, and "not null"
        // is null too, so an entry with no flags would escape the test of its lines.
        semFlag =
            "not (coalesce(L.LCTOCONCILDEB, '') = :pFlag or coalesce(L.LCTOCONCILCRED, '') = :pFlag) and ";
        valores.emplace_back(flag);
    }
    // With the flag "2", a debit side marked "2" passes and one marked "3" is held. An entry
    // marked "2" on debit and "3" on credit is therefore refused for its credit side.
    const auto lado = [&](const char* coluna) {
        return fmt::format("({0} in {1}{2})", coluna, kDigitosConciliadoServicoExclusaoLctoCtb,
                           fmt::format(fmt::runtime(outroFlag), coluna));
    };
    std::string ligado;
    // Builds one condition for each line table and each relation table, joined by "or", so an
    // entry is held even if its flags are empty while some line still names it.
    for (const auto& c : kConciliacoesServicoExclusaoLctoCtb)
        for (const char* tabela : {c.linha, c.relacao})
            ligado += fmt::format("{}exists (select 1 from {} C where C.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                                  "C.CHAVELCTOCTB = L.CHAVELCTOCTB)",
                                  ligado.empty() ? "" : " or ", tabela);
    // One row is enough to refuse, and the ordering makes it the lowest company and key, so the
    // same set gets the same answer each time.
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        fmt::format("select L.CODIGOEMPRESA, L.CHAVELCTOCTB {} where {} or {} or ({}({})) order by "
                    "L.CODIGOEMPRESA, L.CHAVELCTOCTB limit 1",
                    fmt::format(kLctosServicoExclusaoLctoCtb, chaves.Tabela()), lado("L.LCTOCONCILDEB"),
                    lado("L.LCTOCONCILCRED"), semFlag, ligado),
        valores);
    if (rs->IsEmpty()) return std::nullopt;
    return Recusa{
        ChaveServicoExclusaoLctoCtb(rs->Linhas().front()), {}, std::string(VornSLctoConciliadoNaoAltera)};
}

// Without the right the first such entry is refused; with it the user is asked once per origin ("CE" is
// not asked), and a "no" refuses the first entry of that origin.
std::optional<TnServicoExclusaoLctoCtb::Recusa>
TnServicoExclusaoLctoCtb::RecusarOutroModulo(const TConjuntoChavesLctoCtb& chaves, bool perguntar) {
    // No limit here, unlike the other checks: every origin in the set has to be seen, because each
    // may need its own question.
    const auto rs = sessao_.GetConexao().ExecuteQuery(fmt::format(
        "select L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.CODIGOORIGLCTOCTB {} where {} order by L.CODIGOEMPRESA, "
        "L.CHAVELCTOCTB",
        fmt::format(kLctosServicoExclusaoLctoCtb, chaves.Tabela()),
        TnChecagemLctoCtb::CondicaoLctoOutroModulo("L")));
    if (rs->IsEmpty()) return std::nullopt;
    // The right is looked up only once the set is known to hold such an entry.
    if (!TnChecagemLctoCtb::DireitoAlterarLctoOutroModulo(sessao_))
        return Recusa{ChaveServicoExclusaoLctoCtb(rs->Linhas().front()),
                      {},
                      std::string(VornSLctoOutroModuloSemDireito)};
    std::vector<std::string> perguntadas;
    for (const auto& linha : rs->Linhas()) {
        // Entries with a null origin and those with an empty one count as the same origin and
        // share one question.
        const auto origem = linha[2].IsNull() ? std::string() : linha[2].AsString();
        if (std::find(perguntadas.begin(), perguntadas.end(), origem) != perguntadas.end()) continue;
        perguntadas.push_back(origem);
        if (!TnChecagemLctoCtb::PerguntarAlterarChaveOrigem(sessao_, origem, perguntar))
            return Recusa{ChaveServicoExclusaoLctoCtb(linha), {}, "Exclusão cancelada!"};
    }
    return std::nullopt;
}

// A limited user's window is the company's: each company of the set is read once.
std::optional<TnServicoExclusaoLctoCtb::Recusa>
TnServicoExclusaoLctoCtb::RecusarLimiteUsuario(const TConjuntoChavesLctoCtb& chaves) {
    auto& limite = sessao_.Servico<fw::TnUtilCtbLimiteUsuario>();
    if (!limite.UsuarioLimitado()) return std::nullopt;
    for (const int empresa : chaves.Empresas()) {
        // The window has to be loaded for this company before its two dates are read, since the
        // service keeps one window at a time for the loop to use.
        limite.CarregarJanelaUsuario(empresa);
        // Both ends of the window are allowed: with days 1 to 31, an entry of day 31 passes and
        // one of the next day 1 is refused. The lowest key outside the window is the one reported.
        const auto rs = sessao_.GetConexao().ExecuteQuery(
            fmt::format("select L.CODIGOEMPRESA, L.CHAVELCTOCTB {} where K.CODIGOEMPRESA = :pEmpresa and "
                        "(L.DATALCTOCTB < :pInicio or L.DATALCTOCTB > :pFim) order by L.CHAVELCTOCTB limit 1",
                        fmt::format(kLctosServicoExclusaoLctoCtb, chaves.Tabela())),
            {fw::Variant(empresa), fw::Variant(*limite.GetDataInicial()),
             fw::Variant(*limite.GetDataFinal())});
        if (!rs->IsEmpty())
            return Recusa{ChaveServicoExclusaoLctoCtb(rs->Linhas().front()), "DATALCTOCTB",
                          limite.GetMsgDataForaDoLimite()};
    }
    return std::nullopt;
}

// For an IFRS adopter, an entry of a closed period may not go, nor one of a reworked period unless of origin
// "AA", as the entry's own rules read it for a change: each company's dates and origins are read once.
std::optional<TnServicoExclusaoLctoCtb::Recusa>
TnServicoExclusaoLctoCtb::RecusarSituacaoExercicio(const TConjuntoChavesLctoCtb& chaves) {
    for (const int empresa : chaves.Empresas()) {
        auto& ifrs = fw::ControleOpcaoIFRS(sessao_);
        // The service answers for the company set last, so it has to be set before the question is
        // asked.
        ifrs.SetCodigoEmpresa(empresa);
        if (!ifrs.GetEhOptanteIFRS()) continue;
        // The configuration asks the function for its company, so it follows the loop's company
        // and not the one the session is working on.
        TVornConfigEmpresaLctoCtb config{sessao_, [empresa] { return empresa; }};
        TnRegrasDataLctoCtb regras{sessao_, config};
        // The rule depends only on company, date and origin, so entries alike in all three are
        // validated once: 300 entries of one day and one origin make one row, named by its lowest
        // key.
        const auto rs = sessao_.GetConexao().ExecuteQuery(
            fmt::format("select L.CODIGOEMPRESA, min(L.CHAVELCTOCTB), L.DATALCTOCTB, L.CODIGOORIGLCTOCTB {} "
                        "where K.CODIGOEMPRESA = :pEmpresa group by L.CODIGOEMPRESA, L.DATALCTOCTB, "
                        "L.CODIGOORIGLCTOCTB order by L.DATALCTOCTB, 2",
                        fmt::format(kLctosServicoExclusaoLctoCtb, chaves.Tabela())),
            {fw::Variant(empresa)});
        for (const auto& linha : rs->Linhas()) {
            if (linha[2].IsNull()) continue;
            // The rules refuse by throwing a field error, which is turned into a refusal carrying
            // the same field and text. Other exceptions pass through to the caller.
            try {
                regras.ValidarSituacaoExercicio(empresa, linha[2].AsData(), std::nullopt,
                                                linha[3].IsNull() ? std::string()
                                                                  : fw::Trim(linha[3].AsString()));
            } catch (const fw::EnField& e) {
                return Recusa{ChaveServicoExclusaoLctoCtb(linha), e.Campo(), e.what()};
            }
        }
    }
    return std::nullopt;
}

// A batch counts where the company uses batches, as the entry's own rules read it.
std::optional<TnServicoExclusaoLctoCtb::Recusa>
TnServicoExclusaoLctoCtb::RecusarLoteFechado(const TConjuntoChavesLctoCtb& chaves) {
    // The join drops entries without a batch, and the grouping leaves one row per company, its
    // lowest key in a closed batch. A configuration is thus read only for companies that have such
    // an entry.
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        fmt::format(
            "select L.CODIGOEMPRESA, min(L.CHAVELCTOCTB) {} join LOTECTB B on B.CODIGOEMPRESA = "
            "L.CODIGOEMPRESA and B.CODIGOLOTECTB = L.CODIGOLOTECTB where B.SITUACAOLOTECTB = :pFechado "
            "group by L.CODIGOEMPRESA order by L.CODIGOEMPRESA",
            fmt::format(kLctosServicoExclusaoLctoCtb, chaves.Tabela())),
        {fw::Variant(std::string(kSituacaoLoteFechadoLctoCtb))});
    for (const auto& linha : rs->Linhas()) {
        const auto lcto = ChaveServicoExclusaoLctoCtb(linha);
        TVornConfigEmpresaLctoCtb config{sessao_, [empresa = lcto.empresa] { return empresa; }};
        // A company that does not use batches is passed over even if the batch is closed, and the
        // next company is still checked.
        if (config.GetUsaLote())
            return Recusa{lcto, "CODIGOLOTECTB", std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao)};
    }
    return std::nullopt;
}

// The accompanying entries go completely, row included, while this entry loses only what hangs on
// it. Its row must still exist here, because the transaction number and the flags are read from
// it.
void TnServicoExclusaoLctoCtb::PrepararExclusao(TChaveLctoCtb lcto, const TOpcoesExclusaoLctoCtb& opcoes) {
    fw::Transacao transacao(sessao_.GetConexao());
    if (opcoes.grupoLCDPR && PertenceGrupoLCDPR(lcto))
        ExcluirGrupoLCDPR(lcto);
    else if (opcoes.transacao)
        ExcluirTransacao(lcto);
    // The entry itself is archived according to the user's right, whereas those of its transaction
    // are logged in any case.
    LiberarLctoCtb(lcto, ArquivaExcluidos());
    transacao.Confirmar();
}

bool TnServicoExclusaoLctoCtb::Excluir(TChaveLctoCtb lcto, const TOpcoesExclusaoLctoCtb& opcoes) {
    // Both checks finish before the transaction opens, so questions to the user do not hold it
    // open and a refusal leaves nothing to undo.
    ChecarExclusao(lcto);
    ChecarExclusaoAcompanhantes(lcto, opcoes);
    fw::Transacao transacao(sessao_.GetConexao());
    // This opens a transaction inside the one above, so its work is final only when the outer one
    // is confirmed together with the delete of the row.
    PrepararExclusao(lcto, opcoes);
    const auto excluidos = sessao_.GetConexao().ExecuteDirect(
        fmt::format("delete from LCTOCTB where {}", kCondicaoServicoExclusaoLctoCtb),
        ValoresServicoExclusaoLctoCtb(lcto));
    transacao.Confirmar();
    // False when no row had this key, for example because the entry was already gone.
    return excluidos > 0;
}

bool TnServicoExclusaoLctoCtb::LiberarLctoCtb(TChaveLctoCtb lcto, bool arquivar) {
    auto& con = sessao_.GetConexao();
    const auto valores = ValoresServicoExclusaoLctoCtb(lcto);
    // No values means that the entry does not exist; the false answer tells the caller that there
    // is no row to delete either.
    const auto flags = sessao_.SQL().PegarValoresCampo("LCTOCTB", "LCTOCONCILDEB, LCTOCONCILCRED",
                                                       kCondicaoServicoExclusaoLctoCtb, valores);
    if (flags.empty()) return false;
    if (ConciliadoServicoExclusaoLctoCtb(flags[0]) || ConciliadoServicoExclusaoLctoCtb(flags[1]))
        DesfazerConciliacao(lcto);
    // The log copies the entry with its lines, so it goes before them.
    if (arquivar) {
        servicoExcluido_.SetCodigoEmpresa(lcto.empresa);
        servicoExcluido_.InserirLctoCtbExclIndividual(lcto.chave);
    }
    // These rows go before the entry they belong to; the caller deletes the entry's row
    // afterwards.
    for (const char* tabela : kLinhasServicoExclusaoLctoCtb)
        con.ExecuteDirect(fmt::format("delete from {} where {}", tabela, kCondicaoServicoExclusaoLctoCtb),
                          valores);
    return true;
}

// Every line the entry reconciled goes back to open: those that name it directly and those of each of its
// relation rows, which go too.
void TnServicoExclusaoLctoCtb::DesfazerConciliacao(TChaveLctoCtb lcto) {
    auto& con = sessao_.GetConexao();
    // The open mark comes first because both updates name it first. The delete at the end does not
    // name it and so takes only the last two values.
    fw::Valores valores{fw::Variant(kLinhaAbertaServicoExclusaoLctoCtb), fw::Variant(lcto.empresa),
                        fw::Variant(static_cast<long long>(lcto.chave))};
    for (const auto& c : kConciliacoesServicoExclusaoLctoCtb) {
        // Handles the lines that hold the entry's key themselves, which is cleared so that they no
        // longer point to a deleted entry.
        con.ExecuteDirect(fmt::format("update {} set CONCILLCTOCTB = :pAberto, CHAVELCTOCTB = null where "
                                      "CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb",
                                      c.linha),
                          valores);
        // Handles the lines reached through relation rows, matched by company, establishment,
        // account, date and sequence. If the entry has two relation rows, both lines are opened.
        // It has to run before the delete below, which removes the rows it looks for.
        con.ExecuteDirect(
            fmt::format("update {0} set CONCILLCTOCTB = :pAberto where CODIGOEMPRESA = :pCodigoEmpresa "
                        "and exists (select 1 from {1} r where r.CODIGOEMPRESA = {0}.CODIGOEMPRESA "
                        "and r.CODIGOESTAB = {0}.CODIGOESTAB and r.CONTACTB = {0}.CONTACTB and "
                        "r.{2} = {0}.{2} and r.{3} = {0}.{3} and r.CHAVELCTOCTB = :pChaveLctoCtb)",
                        c.linha, c.relacao, c.data, c.sequencia),
            valores);
        con.ExecuteDirect(fmt::format("delete from {} where {}", c.relacao, kCondicaoServicoExclusaoLctoCtb),
                          {valores[1], valores[2]});
    }
}

void TnServicoExclusaoLctoCtb::ExcluirLinhaLctoCtb(TChaveLctoCtb lcto) {
    sessao_.GetConexao().ExecuteDirect(
        fmt::format("delete from LCTOCTB where {}", kCondicaoServicoExclusaoLctoCtb),
        ValoresServicoExclusaoLctoCtb(lcto));
}

void TnServicoExclusaoLctoCtb::ExcluirGrupoLCDPR(TChaveLctoCtb lcto) {
    auto& sql = sessao_.SQL();
    // Read before the relation rows are deleted, since they are the only record of who belongs to
    // the group.
    const auto outros = OutrosGrupoLCDPR(lcto);
    // The group is the main entry's relation rows: this entry's own, or those of the main entry it details.
    TChaveLctoCtb principal = lcto;
    if (!sql.PegarTemRegistro("LCTOCTBRELACLCDPR", "CODIGOEMPRESA", kCondicaoServicoExclusaoLctoCtb,
                              ValoresServicoExclusaoLctoCtb(lcto))) {
        const auto valores =
            sql.PegarValoresCampo("LCTOCTBRELACLCDPR", "CODIGOEMPRESA, CHAVELCTOCTB",
                                  "CODIGOEMPRESADET = :pCodigoEmpresa and CHAVELCTOCTBDET = :pChaveLctoCtb",
                                  ValoresServicoExclusaoLctoCtb(lcto));
        // Here the entry must be a detail of some main entry; at() throws if no row was found,
        // which would mean that the method was called for an entry outside any group.
        principal = {static_cast<int>(valores.at(0).AsInt64()), valores.at(1).AsInt64()};
    }
    // Deleting by the main entry's key removes the links of all its details in one statement,
    // whichever entry of the group the deletion started from.
    sessao_.GetConexao().ExecuteDirect(
        fmt::format("delete from LCTOCTBRELACLCDPR where {}", kCondicaoServicoExclusaoLctoCtb),
        ValoresServicoExclusaoLctoCtb(principal));
    const bool arquivar = ArquivaExcluidos();
    for (const auto& outro : outros) {
        // A group may reach another company's entries: only those the user may see.
        sessao_.ExigirEmpresa(outro.empresa);
        // An entry that no longer exists is passed over without an error, since the relation may
        // name one already deleted.
        if (LiberarLctoCtb(outro, arquivar)) ExcluirLinhaLctoCtb(outro);
    }
}

void TnServicoExclusaoLctoCtb::ExcluirTransacao(TChaveLctoCtb lcto) {
    const auto outros = OutrosDaTransacao(lcto);
    if (outros.empty()) return;
    auto& con = sessao_.GetConexao();
    // The rows are loaded into a dataset of their own before anything is deleted, so the log gets
    // them as they were. The pointer is shared with the log record, which receives the dataset and
    // not a copy.
    auto linhas = std::make_shared<fw::TnClientDataSet>();
    linhas->Abrir(
        con,
        "select * from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and TRANSCTB = (select TRANSCTB "
        "from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb) and "
        "CHAVELCTOCTB <> :pChaveLctoCtb order by CHAVELCTOCTB",
        ValoresServicoExclusaoLctoCtb(lcto));
    fw::LogDB(sessao_,
              {.modulo = "TVornDMLctoCtb",
               .descricao = "Exclusão de transação",
               .texto = "Registro excluído em decorrencia da exclusão da transação efetuada pelo usuário",
               .linhas = linhas});
    // The other entries are logged whatever the right says: the user deleted them without seeing them.
    for (const auto& outro : outros)
        if (LiberarLctoCtb(outro, true)) ExcluirLinhaLctoCtb(outro);
}

std::int64_t TnServicoExclusaoLctoCtb::ExcluirConjunto(TConjuntoChavesLctoCtb& chaves,
                                                       const TOpcoesExclusaoConjuntoLctoCtb& opcoes) {
    auto& con = sessao_.GetConexao();
    // Opened before the checks, so that the entries checked and those deleted belong to the same
    // unit of work; a refusal leaves by exception without confirming it.
    fw::Transacao transacao(con);
    if (opcoes.grupoLCDPR) AcrescentarGruposLCDPR(chaves);
    // Comes after the groups were added, because a group can bring in entries of a company that
    // was not in the caller's set.
    for (const int empresa : chaves.Empresas())
        sessao_.ExigirEmpresa(empresa);
    ChecarExclusaoConjunto(chaves, {.flagConciliacao = opcoes.flagConciliacao,
                                    .outroModuloDoChamador = opcoes.outroModuloDoChamador});
    // The checks let through only entries reconciled under the caller's flag, if it gave one.
    // Their lines are opened now, while the flags can still be read from LCTOCTB.
    DesfazerConciliacaoConjunto(chaves, opcoes.flagConciliacao);
    // The log copies the entries with their lines, so it goes before them.
    if (ArquivaExcluidos()) servicoExcluido_.InserirLctoCtbExclConjunto(chaves);
    for (const char* tabela : kLinhasServicoExclusaoLctoCtb)
        con.ExecuteDirect(fmt::format("delete from {} where {}", tabela, chaves.Contem(tabela)));
    // A relation row goes if the set holds either of its ends, even when the groups were not asked
    // for. With the set holding only detail 11 of main entry 10, the link between them goes, while
    // 10, its detail 12 and their link stay.
    con.ExecuteDirect(fmt::format("delete from LCTOCTBRELACLCDPR where {} or {}",
                                  chaves.Contem("LCTOCTBRELACLCDPR"),
                                  chaves.Contem("LCTOCTBRELACLCDPR", "CODIGOEMPRESADET", "CHAVELCTOCTBDET")));
    // The count includes the entries that the groups added, so it can exceed the number of keys
    // the caller passed.
    const auto excluidos =
        con.ExecuteDirect(fmt::format("delete from LCTOCTB where {}", chaves.Contem("LCTOCTB")));
    transacao.Confirmar();
    return excluidos;
}

// A group is one main entry and its details: the main entries of the set's details first, then the details of
// every main entry now in the set.
void TnServicoExclusaoLctoCtb::AcrescentarGruposLCDPR(TConjuntoChavesLctoCtb& chaves) {
    // From a set holding only detail 11, this adds its main entry 10, and the query below then
    // brings detail 12. In the opposite order 12 would be missed, because 10 would not yet be in
    // the set.
    chaves.AcrescentarConsulta(
        fmt::format("select R.CODIGOEMPRESA, R.CHAVELCTOCTB from LCTOCTBRELACLCDPR R where {}",
                    chaves.Contem("R", "CODIGOEMPRESADET", "CHAVELCTOCTBDET")));
    chaves.AcrescentarConsulta(
        fmt::format("select R.CODIGOEMPRESADET CODIGOEMPRESA, R.CHAVELCTOCTBDET CHAVELCTOCTB from "
                    "LCTOCTBRELACLCDPR R where {}",
                    chaves.Contem("R")));
}

// The set form of DesfazerConciliacao, for the entries of the set whose flags say reconciled.
void TnServicoExclusaoLctoCtb::DesfazerConciliacaoConjunto(const TConjuntoChavesLctoCtb& chaves,
                                                           const std::string& flag) {
    auto& con = sessao_.GetConexao();
    fw::Valores valores{fw::Variant(kLinhaAbertaServicoExclusaoLctoCtb)};
    std::string conciliado = ConciliadoConjuntoServicoExclusaoLctoCtb();
    // With a flag, only entries marked with it on one side or the other are undone; without one,
    // any digit but 0 qualifies. The flag's value follows the open mark, in the order the updates
    // name them.
    if (!flag.empty()) {
        conciliado = "(L.LCTOCONCILDEB = :pFlag or L.LCTOCONCILCRED = :pFlag)";
        valores.emplace_back(flag);
    }
    // The set's reconciled entries, joined to a row of `alias` by its company and key columns.
    const auto reconciliado = [&](const std::string& alias) {
        // Because this reads the flags from LCTOCTB itself, it finds nothing once the entries are
        // deleted.
        return fmt::format("exists (select 1 from LCTOCTB L where L.CODIGOEMPRESA = {0}.CODIGOEMPRESA and "
                           "L.CHAVELCTOCTB = {0}.CHAVELCTOCTB and {1} and {2})",
                           alias, conciliado, chaves.Contem("L"));
    };
    for (const auto& c : kConciliacoesServicoExclusaoLctoCtb) {
        con.ExecuteDirect(fmt::format("update {} set CONCILLCTOCTB = :pAberto, CHAVELCTOCTB = null where {}",
                                      c.linha, reconciliado(c.linha)),
                          valores);
        // The relation rows are the only way to reach these lines, so they are opened before the
        // delete that ends each pass.
        con.ExecuteDirect(
            fmt::format("update {0} set CONCILLCTOCTB = :pAberto where exists (select 1 from {1} r "
                        "where r.CODIGOEMPRESA = {0}.CODIGOEMPRESA and r.CODIGOESTAB = "
                        "{0}.CODIGOESTAB and r.CONTACTB = {0}.CONTACTB and r.{2} = {0}.{2} and "
                        "r.{3} = {0}.{3} and {4})",
                        c.linha, c.relacao, c.data, c.sequencia, reconciliado("r")),
            valores);
        // The delete does not name the open mark, so its value is dropped; what is left is the
        // flag, or nothing when none was given.
        fw::Valores soFlag(valores.begin() + 1, valores.end());
        con.ExecuteDirect(fmt::format("delete from {} where {}", c.relacao, reconciliado(c.relacao)), soFlag);
    }
}

} // namespace vorn
