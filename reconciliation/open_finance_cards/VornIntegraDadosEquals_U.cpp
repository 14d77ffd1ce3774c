#include "reconciliation/open_finance_cards/VornIntegraDadosEquals_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsAntecipacao_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsRecebimento_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsVendas_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsTipos_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

namespace vorn {
namespace {

constexpr const char* kNaoCredenciadaIntegraEquals =
    "Empresa não credenciada, acesse o menu Cadastros, na rotina: Áreas de Trabalho > Conciliação de Cartão.";
constexpr std::size_t kTamanhoStatusIntegraEquals = 200;

bool TemConciliadosIntegraEquals(fw::Conexao& con, const std::string& sql, int empresa, fw::Data inicio,
                                 fw::Data fim) {
    const auto rs = con.ExecuteQuery(sql, {fw::Variant(empresa), fw::Variant(inicio), fw::Variant(fim)});
    return rs->RecordCount() > 0 && rs->Valor(0, 0).AsInt64() > 0;
}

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
    if (r.erro > 0)
        mensagens.MsgTree(fw::TipoMensagem::Aviso,
                          "Erro na requisição de " + nome + " tente novamente mais tarde!", no);
}

} // namespace

TVornIntegraDadosEquals::TVornIntegraDadosEquals(fw::Conexao& con,
                                                 TVornRestRequestIntegracaoEqualsCredenciamento& cliente)
    : con_(con), cliente_(cliente) {}

fw::TnControleMensagem& TVornIntegraDadosEquals::Mensagens() const {
    return cliente_.Mensagens();
}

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
    if (!conciliados.empty()) {
        Mensagens().MsgTree(fw::TipoMensagem::Erro, kPeriodoConciliado + conciliados, NodeMensagens);
        return;
    }
    GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalAndamento), "Executando, comunicando API");
    std::string mensagem;
    if (!EmpresaAtiva(mensagem)) {
        const auto detalhe = mensagem.empty() ? std::string(" não possui status finalizado") : " " + mensagem;
        Mensagens().MsgTree(fw::TipoMensagem::Aviso, "Empresa CNPJ: " + CNPJEmpresa + detalhe, NodeMensagens);
        GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalAviso), detalhe);
        return;
    }

    fw::TBlockCommand bloco(con_.PegarTipoCon());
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
        if (!agora.empty()) throw fw::ENError(kPeriodoConciliado + agora);
        transacao.Confirmar();
    }
    const bool falhou = vendas_.falhou || recebimentos_.falhou || antecipacoes_.falhou;
    if (falhou)
        GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalAviso),
                     "Houve falhas na leitura dos dados da plataforma");
    else
        GravarStatus(static_cast<int>(TTipoStatusCodigoEquals::stLocalConcluido), "Integração Concluída");
}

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

bool TVornIntegraDadosEquals::EmpresaAtiva(std::string& mensagem) {
    // Without a platform code there is no client to ask about.
    if (CodigoEquals <= 0) {
        mensagem = kNaoCredenciadaIntegraEquals;
        return false;
    }
    const auto resposta = cliente_.EnviarComGetEC("/api/client/" + std::to_string(CodigoEquals) + "/status");
    if (!resposta) return false;
    const auto& corpo = resposta->corpo;
    if (corpo.find("[]") != std::string::npos) return false;
    if (resposta->status == 404) {
        mensagem = kNaoCredenciadaIntegraEquals;
        return false;
    }
    const DestinoMensagensEquals destino{Mensagens(), NodeMensagens, cliente_.Segredos()};
    const bool inconsistencias = corpo.find("inconsistencias") != std::string::npos;
    if (resposta->status == 200) {
        if (corpo.find("Exception") != std::string::npos) {
            NomeArquivoLogErro = TnEqualsFuncoes::TratarException(*resposta, CNPJEmpresa, destino);
            return false;
        }
        if (inconsistencias) {
            NomeArquivoLogErro = TnEqualsFuncoes::TratarInconsistencias(*resposta, CNPJEmpresa, destino);
            return false;
        }
        const auto doc = nlohmann::json::parse(corpo, nullptr, false);
        if (!doc.is_object() || !doc.contains("equalsClientId")) return false;
        const auto texto = TnEqualsFuncoes::TextoJson(doc, "equalsClientId");
        return !texto.empty() && texto.find_first_not_of("0123456789") == std::string::npos &&
               texto.find_first_not_of('0') != std::string::npos;
    }
    NomeArquivoLogErro = inconsistencias
                             ? TnEqualsFuncoes::TratarInconsistencias(*resposta, CNPJEmpresa, destino)
                             : TnEqualsFuncoes::TratarResponseError(*resposta, CNPJEmpresa, destino);
    return false;
}

void TVornIntegraDadosEquals::GravarStatus(int codigo, const std::string& descricao) {
    const auto texto = fw::CortarUTF8(descricao, kTamanhoStatusIntegraEquals);
    fw::Transacao transacao(con_);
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
