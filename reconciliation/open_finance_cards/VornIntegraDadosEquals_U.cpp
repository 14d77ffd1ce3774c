/*
 * Runs the import of one establishment's card data and tells how it went. Executar first refuses a
 * window with posted entries, then asks the platform for the establishment's situation, lets one
 * engine per selected kind fetch its data and queue statements in a shared block, and finally runs
 * that block in a single transaction. Buscar copies each engine's counters into the result
 * members, which Reportar turns into message lines, so Reportar belongs after Executar.
 * GravarStatus commits the status row separately from the data, so progress and refusals are
 * recorded even when no card row changes.
 */
#include "reconciliation/open_finance_cards/VornIntegraDadosEquals_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/RespostaJson.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsAntecipacao_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsRecebimento_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsVendas_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsTipos_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kNaoCredenciadaIntegraEquals =
    "Empresa não credenciada, acesse o menu Cadastros, na rotina: Áreas de Trabalho > Conciliação de Cartão.";
constexpr const char* kNaoFinalizadaIntegraEquals =
    "A empresa não possui status finalizado na plataforma de cartões";
constexpr const char* kRecusaSituacaoIntegraEquals =
    "A plataforma de cartões respondeu com erro à consulta da situação da empresa";
constexpr std::size_t kTamanhoStatusIntegraEquals = 200;

// The query is expected to give a count in its first column; a result without rows is taken as no
// entries.
bool TemConciliadosIntegraEquals(fw::Conexao& con, const std::string& sql, int empresa, fw::Data inicio,
                                 fw::Data fim) {
    const auto rs = con.ExecuteQuery(sql, {fw::Variant(empresa), fw::Variant(inicio), fw::Variant(fim)});
    return rs->RecordCount() > 0 && rs->Valor(0, 0).AsInt64() > 0;
}

// The lines are independent of each other, so one kind can give several. With ok 40, falha 2 and
// falhou false, both the success line and the warning about 2 records appear; with falhou true the
// success line is withheld, whatever ok holds.
void ReportarTipoIntegraEquals(fw::TnControleMensagem& mensagens, int no, const ResultadoDadosEquals& r,
                               const char* tipo, const char* processados) {
    if (!r.importado) return;
    const std::string nome = tipo;
    if (r.ok > 0 && !r.falhou)
        mensagens.MsgTree(fw::TipoMensagem::Sucesso, nome + " " + processados + ": " + std::to_string(r.ok),
                          no);
    if (r.falha > 0)
        mensagens.MsgTree(
            fw::TipoMensagem::Aviso,
            "Total de: " + std::to_string(r.falha) + " registro(s) de " + nome +
                " não integrados devido à falta de dados obrigatórios (Bandeira, Dados Bancários)! "
                "Acesse a plataforma de Credenciamento para identificar as adquirentes vinculadas (" +
                r.operadoras + "). Em seguida, contate-as para mais detalhes.",
            no);
    if (r.semDados > 0 && !r.falhou)
        mensagens.MsgTree(fw::TipoMensagem::Aviso,
                          "Não há registros de " + nome + " para o período selecionado", no);
    // A kind that could not be read fails the run, as its status row says.
    if (r.erro > 0)
        mensagens.MsgTree(fw::TipoMensagem::Erro,
                          "Erro na requisição de " + nome + " tente novamente mais tarde!", no);
}

} // namespace

TVornIntegraDadosEquals::TVornIntegraDadosEquals(fw::Conexao& con,
                                                 TVornRestRequestIntegracaoEqualsCredenciamento& cliente)
    : con_(con), cliente_(cliente) {}

// The run writes to the client's own message tree, so lines from both end up in one place.
fw::TnControleMensagem& TVornIntegraDadosEquals::Mensagens() const {
    return cliente_.Mensagens();
}

// The flag is tested before the query, so a kind that is not selected costs no database access and
// can never block the run. The result is appended as it stands to kPeriodoConciliado, which is why
// each name brings its own dash.
std::string TVornIntegraDadosEquals::TiposConciliados(fw::Conexao& con, int codigoEmpresa, fw::Data inicio,
                                                      fw::Data fim, bool vendas, bool recebimento,
                                                      bool antecipacao) {
    std::string tipos;
    if (vendas &&
        TemConciliadosIntegraEquals(con, TVornIntegracaoApiEqualsSQL::GetSQLConciliadosVendasEquals(),
                                    codigoEmpresa, inicio, fim))
        tipos += "- Vendas ";
    if (recebimento &&
        TemConciliadosIntegraEquals(con, TVornIntegracaoApiEqualsSQL::GetSQLConciliadosRecebimentoEquals(),
                                    codigoEmpresa, inicio, fim))
        tipos += "- Recebimento ";
    if (antecipacao &&
        TemConciliadosIntegraEquals(con, TVornIntegracaoApiEqualsSQL::GetSQLConciliadosAntecipacaoEquals(),
                                    codigoEmpresa, inicio, fim))
        tipos += "- Antecipação";
    return tipos;
}

void TVornIntegraDadosEquals::Executar() {
    NomeArquivoLogErro.clear();
    // Assigning whole structs also clears the counts of an earlier run. If this run stops early
    // they stay at zero, and Reportar then adds no line for any kind.
    vendas_ = {.importado = ImportarVendas};
    recebimentos_ = {.importado = ImportarRecebimento};
    antecipacoes_ = {.importado = ImportarAntecipacao};
    const TnRecordDadosParam params{.CodigoEmpresa = CodigoEmpresa,
                                    .CodigoEstab = CodigoEstab,
                                    .DataInicio = DataInicio,
                                    .DataFim = DataFim,
                                    .CNPJ = fw::LimparStrToInscricaoFederal(CNPJEmpresa)};
    // Every road refuses a window whose card rows already have entries: they would lose their rows.
    const auto conciliados = TiposConciliados(con_, CodigoEmpresa, DataInicio, DataFim, ImportarVendas,
                                              ImportarRecebimento, ImportarAntecipacao);
    // This return comes before the first GravarStatus, so a refused window leaves the status row
    // as it was.
    if (!conciliados.empty()) {
        Mensagens().MsgTree(fw::TipoMensagem::Erro, kPeriodoConciliado + conciliados, NodeMensagens);
        return;
    }
    // Committed on its own before the first request, so other sessions can see the run in progress
    // while the platform is being asked.
    GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalAndamento), "Executando, comunicando API");
    if (const auto situacao = SituacaoEmpresa(); situacao.tipo != SituacaoEquals::Ativa) {
        // A failure to learn the situation is an error of the run; a client the platform has not finalised
        // (or that is not credentialed) a warning.
        const bool falha = situacao.tipo == SituacaoEquals::Falha;
        Mensagens().MsgTree(falha ? fw::TipoMensagem::Erro : fw::TipoMensagem::Aviso,
                            "Empresa CNPJ: " + CNPJEmpresa + " - " + situacao.descricao, NodeMensagens);
        // Both outcomes store the same warning code; only the message tree tells a failure from an
        // inactive client.
        GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalAviso), situacao.descricao);
        return;
    }

    // The block outlives the engines and gathers the statements of all kinds. The transaction is
    // opened only after the fetches, so waiting for the platform does not keep it open.
    fw::TBlockCommand bloco(con_.PegarTipoCon());
    // Each engine is a temporary that lives until its call ends, so whatever is needed later must
    // be copied out by Buscar or already be in the block.
    const auto buscar = [&](TVornIntegraDadosEqualsBase&& engine, ResultadoDadosEquals& resultado) {
        engine.SetBlockCommand(bloco).SetNodeMensagens(NodeMensagens).SetParams(params);
        Buscar(engine, resultado);
    };
    if (ImportarRecebimento) buscar(TVornIntegraDadosEqualsRecebimento(cliente_), recebimentos_);
    if (ImportarAntecipacao) buscar(TVornIntegraDadosEqualsAntecipacao(cliente_), antecipacoes_);
    if (ImportarVendas) buscar(TVornIntegraDadosEqualsVenda(cliente_), vendas_);
    {
        fw::Transacao transacao(con_);
        bloco.Executar(con_);
        // Read after the deletes: entries another session posted meanwhile on these rows are seen here.
        const auto agora = TiposConciliados(con_, CodigoEmpresa, DataInicio, DataFim, ImportarVendas,
                                            ImportarRecebimento, ImportarAntecipacao);
        // Throwing before Confirmar means the replacement is not committed, for any of the kinds.
        // The check must stay between the block and Confirmar: earlier it would miss entries
        // posted during the fetches, later it could no longer stop the change.
        if (!agora.empty()) throw fw::ENError(kPeriodoConciliado + agora);
        transacao.Confirmar();
    }
    // One failed kind is enough for the warning status: if receipts fail and sales succeed, the
    // run still ends with stLocalAviso although the block has been committed.
    const bool falhou = vendas_.falhou || recebimentos_.falhou || antecipacoes_.falhou;
    if (falhou)
        GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalAviso),
                     "Houve falhas na leitura dos dados da plataforma");
    else
        GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalConcluido), "Integração Concluída");
}

// Copies the figures because the engine is gone once the caller's lambda returns, while Reportar
// and the public getters read them later.
void TVornIntegraDadosEquals::Buscar(TVornIntegraDadosEqualsBase& engine, ResultadoDadosEquals& resultado) {
    engine.Executar();
    resultado.ok = engine.DadosOK();
    resultado.falha = engine.DadosFalha();
    resultado.semDados = engine.SemDados();
    resultado.erro = engine.DadosErro();
    resultado.falhou = engine.Falhou();
    resultado.operadoras = engine.Operadora();
}

void TVornIntegraDadosEquals::Reportar() const {
    auto& mensagens = Mensagens();
    ReportarTipoIntegraEquals(mensagens, NodeMensagens, vendas_, "Vendas", "processadas");
    ReportarTipoIntegraEquals(mensagens, NodeMensagens, recebimentos_, "Recebimentos", "processados");
    ReportarTipoIntegraEquals(mensagens, NodeMensagens, antecipacoes_, "Antecipações", "processados");
}

// Sorts the answer into active, not active or failed, from the coarsest test to the finest: no
// answer, HTTP status, error words in the raw body, then the JSON itself. NaoAtiva is a definite
// statement about the client; Falha means that the situation could not be learned.
TVornIntegraDadosEquals::Situacao TVornIntegraDadosEquals::SituacaoEmpresa() {
    // Without a platform code there is no client to ask about.
    if (CodigoEquals <= 0) return {SituacaoEquals::NaoAtiva, kNaoCredenciadaIntegraEquals};
    const auto resposta = cliente_.EnviarComGetEC("/api/client/" + std::to_string(CodigoEquals) + "/status");
    if (!resposta) return {SituacaoEquals::Falha, cliente_.UltimaFalha()};
    const auto& corpo = resposta->corpo;
    // Tested before the general status check, so an unknown client ends as a warning and not as a
    // failed request with an error log.
    if (resposta->status == 404) return {SituacaoEquals::NaoAtiva, kNaoCredenciadaIntegraEquals};
    const DestinoMensagensEquals destino{Mensagens(), NodeMensagens, cliente_.Segredos()};
    // Searched in the raw text because nothing has been parsed yet, and an error answer need not
    // be valid JSON.
    const bool inconsistencias = corpo.find("inconsistencias") != std::string::npos;
    // Keeps the path of the log written by the handler, for the caller to find in
    // NomeArquivoLogErro. The status is added only when it explains something: a 500 ends in
    // "(status 500)", while a 200 with an error in its body gets the plain sentence.
    const auto recusada = [&](std::filesystem::path arquivo) {
        NomeArquivoLogErro = std::move(arquivo);
        return Situacao{SituacaoEquals::Falha,
                        resposta->status == 200
                            ? std::string(kRecusaSituacaoIntegraEquals)
                            : fmt::format("{} (status {})", kRecusaSituacaoIntegraEquals, resposta->status)};
    };
    if (resposta->status != 200)
        return recusada(inconsistencias
                            ? TnEqualsFuncoes::TratarInconsistencias(*resposta, CNPJEmpresa, destino)
                            : TnEqualsFuncoes::TratarResponseError(*resposta, CNPJEmpresa, destino));
    // A 200 answer can still carry an error, so the body is searched before it is parsed. A body
    // with both words is handled as an exception, because this test comes first.
    if (corpo.find("Exception") != std::string::npos)
        return recusada(TnEqualsFuncoes::TratarException(*resposta, CNPJEmpresa, destino));
    if (inconsistencias)
        return recusada(TnEqualsFuncoes::TratarInconsistencias(*resposta, CNPJEmpresa, destino));
    // For answers that arrived without a reported error but cannot be understood; the body is
    // logged here, as no Tratar function has done so.
    const auto ilegivel = [&](const std::string& motivo) {
        NomeArquivoLogErro =
            TnEqualsFuncoes::GravarLog(TnEqualsFuncoes::kArquivoRetornoErro, corpo, cliente_.Segredos());
        return Situacao{SituacaoEquals::Falha,
                        "A situação da empresa na plataforma de cartões não pôde ser lida: " + motivo};
    };
    nlohmann::json doc;
    try {
        doc = fw::LerJsonResposta(resposta->tipoConteudo, corpo);
    } catch (const fw::ERespostaIlegivel& e) {
        return ilegivel(e.what());
    }
    // No client listed: the platform has none finalised under the code.
    if (doc.is_array() && doc.empty()) return {SituacaoEquals::NaoAtiva, kNaoFinalizadaIntegraEquals};
    // A list with elements ends here too, since only the empty list has a meaning of its own.
    if (!doc.is_object()) return ilegivel("a resposta não é um objeto");
    const auto it = doc.find("equalsClientId");
    if (it == doc.end()) return ilegivel("a resposta não traz \"equalsClientId\"");
    if (it->is_null()) return {SituacaoEquals::NaoAtiva, kNaoFinalizadaIntegraEquals};
    // A number, or a text of one; zero is no client.
    const auto texto = TnEqualsFuncoes::TextoJson(&*it);
    // Only digits pass: -5, 12.0 and "12a" are unreadable, and so is an empty text. The empty case
    // must be caught here, because the zero test below would otherwise take it for no client.
    if ((!it->is_number_integer() && !it->is_string()) || texto.empty() ||
        texto.find_first_not_of("0123456789") != std::string::npos)
        return ilegivel("\"equalsClientId\" não é um número");
    // "0" and "000" consist of zeros alone and mean no client; "0120" has another digit and counts
    // as active.
    if (texto.find_first_not_of('0') == std::string::npos)
        return {SituacaoEquals::NaoAtiva, kNaoFinalizadaIntegraEquals};
    return {SituacaoEquals::Ativa, {}};
}

// The text is cut once, before either statement uses it, so update and insert store the same
// description. Both run in one transaction.
void TVornIntegraDadosEquals::GravarStatus(int codigo, const std::string& descricao) {
    const auto texto = fw::CortarUTF8(descricao, kTamanhoStatusIntegraEquals);
    fw::Transacao transacao(con_);
    // The number of changed rows decides whether an insert is needed, so the update has to come
    // first. The end date is passed only to the insert.
    const auto alteradas =
        con_.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLUpdateDadosIntegracaoEquals(),
                           {fw::Variant(codigo), fw::Variant(texto), fw::Variant(CodigoEmpresa),
                            fw::Variant(CodigoEstab), fw::Variant(DataInicio)});
    // A run not queued by the process (a test, the command line) gets its row here.
    if (alteradas == 0)
        con_.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertDadosIntegradosEquals(),
                           {fw::Variant(CodigoEmpresa), fw::Variant(CodigoEstab), fw::Variant(DataInicio),
                            fw::Variant(DataFim), fw::Variant(fw::DataHora::Agora()), fw::Variant(codigo),
                            fw::Variant(texto)});
    transacao.Confirmar();
}

} // namespace vorn
