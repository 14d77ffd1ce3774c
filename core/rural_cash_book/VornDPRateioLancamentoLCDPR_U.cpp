#include "core/rural_cash_book/VornDPRateioLancamentoLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/CamposRateioLCDPR.h"
#include "core/rural_cash_book/SugestaoParticipanteQ100.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace vorn {
namespace {

// Sources written in one savepoint: a failing one undoes its chunk, which is then written source by source.
constexpr std::size_t kOrigensPorSavepoint = 300;

fw::ItemParam DataRateioLCDPR(const char* alias, const char* caption) {
    return {.alias = alias,
            .caption = caption,
            .tipo = fw::TipoItemParam::Data,
            .dicionario = "DICDATA",
            .requerido = true};
}

fw::CampoResultado TextoRateioLCDPR(const char* nome, int tamanho, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

const fw::DeclaracaoProcesso kDeclDPRateioLancamentoLCDPR{
    .caption = "Rateio",
    .itens =
        {DataRateioLCDPR("pDataInicial", "Data Inicial"),
         DataRateioLCDPR("pDataFinal", "Data Final"),
         {.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .caption = "Filial", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pCodigoContaCtb",
          .caption = "Conta Contábil",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CONTACTB",
          .requerido = true},
         {.alias = "pGravarAoFazerRateio",
          .caption = "Desejas gravar ao fazer Rateio",
          .hint = "Informe \"Sim\" se desjas Gravar os lançamentos ao Fazer o Rateio",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pFieldReplicar", .tipo = fw::TipoItemParam::Texto, .visivel = false},
         {.alias = "pFiltro", .tipo = fw::TipoItemParam::Texto, .visivel = false}},
    .resultados =
        {{.nome = TVornDPRateioLancamentoLCDPR::kLancamentos,
          .campos = {InteiroRateioLCDPR("CODIGOEMPRESA", "Empresa"),
                     InteiroRateioLCDPR("CODIGOESTAB", "Filial"),
                     ChaveRateioLCDPR("CHAVELCTOCTB", "Sequência"),
                     {.nome = "DATALCTOCTB", .tipo = fw::TipoCampo::Date, .caption = "Data"},
                     ChaveRateioLCDPR("CONTACTBDEB", "Conta Débito"),
                     TextoRateioLCDPR("DESCRDEB", 81, "Descrição"),
                     ChaveRateioLCDPR("CONTACTBCRED", "Conta Crédito"),
                     TextoRateioLCDPR("DESCRCRED", 81, "Descrição"),
                     fw::CampoValorResultado("VALORLCTOCTB", "Valor"),
                     InteiroRateioLCDPR("CODIGOHISTCTB", "Histórico"),
                     TextoRateioLCDPR("DESCRICAOHISTORICO", 400, "Descrição Histórico"),
                     TextoRateioLCDPR("COMPLHIST", 300, "Complemento"),
                     InteiroRateioLCDPR("CODIGOOPERACAOLCDPR", "Operação do Produtor Rural"),
                     {.nome = "CODIGOPESSOA", .caption = "Participante", .dicionario = "CODIGOPESSOA"},
                     InteiroRateioLCDPR("POSSUIRELACIONAMENTO"),
                     InteiroRateioLCDPR("TEMALTERACAO"),
                     InteiroRateioLCDPR("ESTILO"),
                     InteiroRateioLCDPR("CODIGOGRUPESSOA"),
                     ChaveRateioLCDPR("INTCONTACLIINI"),
                     ChaveRateioLCDPR("INTCONTACLIFIM"),
                     ChaveRateioLCDPR("INTCONTAFORINI"),
                     ChaveRateioLCDPR("INTCONTAFORFIM"),
                     InteiroRateioLCDPR("CODIGOOPERACAOLCDPRDB"),
                     ChaveRateioLCDPR("CODIGOPESSOABD")},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .campoEstilo = "ESTILO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}},
         {.nome = TVornDPRateioLancamentoLCDPR::kRateio,
          .campos =
              {InteiroRateioLCDPR("CODIGOEMPRESA", "Empresa"),
               InteiroRateioLCDPR("CODIGOESTAB", "Filial"),
               ChaveRateioLCDPR("CHAVELCTOCTB", "Sequência"),
               ChaveRateioLCDPR("CHAVELCTOCTBDET"),
               InteiroRateioLCDPR("SEQ"),
               {.nome = "CODIGOPESSOA", .caption = "Contraparte", .dicionario = "CODIGOPESSOA"},
               {.nome = "PERCENTUAL",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .caption = "Percentual Contraparte",
                .formato = "#,##0.00"},
               ChaveRateioLCDPR("CONTACTBDEB", "Debite"),
               ChaveRateioLCDPR("CONTACTBCRED", "Credite"),
               fw::CampoValorResultado("VALOR", "Valor"),
               InteiroRateioLCDPR("CODIGOIMOVEL"),
               TextoRateioLCDPR("NOMEIMOVEL", 50, "Imóvel"),
               {.nome = "TIPODOCUMENTO", .caption = "Tipo Documento", .dicionario = "TIPODOCUMENTOQ100"},
               InteiroRateioLCDPR("TIPOLANCAMENTOLCDPR", "Tipo Lançamento LCDPR"),
               {.nome = "ORIGEMRECURSO", .caption = "Origem Recurso", .dicionario = "ORIGEMRECURSOQ100"},
               {.nome = "CODIGOCONTABANCARIA",
                .caption = "Conta Bancária",
                .dicionario = "CODIGOCONTABANCARIA"},
               InteiroRateioLCDPR("RATEADO"),
               InteiroRateioLCDPR("TEMALTERACAO"),
               InteiroRateioLCDPR("ESTILO"),
               InteiroRateioLCDPR("CODIGOEMPRESACONTA"),
               {.nome = "DATALCTOCTB", .tipo = fw::TipoCampo::Date}},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "ESTILO"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Produtor Rural\\03 Lançamentos",
               .caption = "Rateio de Lançamentos",
               .ordem = 5,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
};

constexpr const char* kMsgOperacaoObrigatoriaRateio = "Necessário informar a Operação do Produtor Rural para "
                                                      "geração do Rateio dos Lançamento do Produtor Rural.";
constexpr const char* kPerguntaExclusaoRateio =
    "Confirma a exclusão de todos os Lançamentos Contábeis e Q100 rateados relacionados aos lançamentos "
    "configurados para exclusão?";

// The grid's style: 1 changed, 3 to delete.
int EstiloRateio(int temAlteracao) {
    return temAlteracao == TVornDPRateioLancamentoLCDPR::kAlterado
               ? 1
               : (temAlteracao == TVornDPRateioLancamentoLCDPR::kExcluir ? 3 : 0);
}
void DefinirEstadoRateio(fw::TnClientDataSet& ds, int estado) {
    fw::GravarAutomatico(ds.FieldByName("TEMALTERACAO"), fw::Variant(estado));
    fw::GravarAutomatico(ds.FieldByName("ESTILO"), fw::Variant(EstiloRateio(estado)));
}

} // namespace

TVornDPRateioLancamentoLCDPR::TVornDPRateioLancamentoLCDPR(fw::Sessao& s)
    : TVornDPGerarRateioLancamentoBase(s, kDeclDPRateioLancamentoLCDPR) {
    CriarTab("tabRateio", "Lançamentos");
    SetActionGravar(true);
    SetActionCancelar(true);
    const auto acao = [this](const char* nome, const char* caption, const char* hint,
                             std::function<void()> fn) {
        AddAction(nome, caption, [fn = std::move(fn)](fw::TnAction&) { fn(); }).SetHint(hint);
        PublicarAcaoResultado(nome);
    };
    acao("actGerarLctoContabil", "Gerar Rateio", "Gerar Rateio", [this] { GerarRateio(); });
    acao("nActSugerirPreenchimentoCloud", "Sugestão Preenchimento", "Sugestão de Preenchimento",
         [this] { SugerirPreenchimento(); });
    acao("nActReplicarTodos", "Replicar para todos", "Replicar para todos", [this] {
        ReplicarParaTodos(CampoSelecionado().empty() ? Param("pFieldReplicar").GetAsString()
                                                     : CampoSelecionado(),
                          Param("pFiltro").GetAsString());
    });
    auto& l = CdsLancamentos();
    for (const char* nome :
         {"CHAVELCTOCTB", "DATALCTOCTB", "CONTACTBDEB", "DESCRDEB", "CONTACTBCRED", "DESCRCRED",
          "VALORLCTOCTB", "CODIGOHISTCTB", "DESCRICAOHISTORICO", "CODIGOEMPRESA", "CODIGOESTAB"})
        l.FieldByName(nome).SetReadOnly(true);
    for (const char* nome : {"CODIGOEMPRESA", "CODIGOESTAB", "COMPLHIST", "POSSUIRELACIONAMENTO",
                             "TEMALTERACAO", "ESTILO", "CODIGOGRUPESSOA", "INTCONTACLIINI", "INTCONTACLIFIM",
                             "INTCONTAFORINI", "INTCONTAFORFIM", "CODIGOOPERACAOLCDPRDB", "CODIGOPESSOABD"})
        l.FieldByName(nome).SetVisible(false);
    auto& r = CdsRateio();
    for (const char* nome : {"CODIGOEMPRESA", "CODIGOESTAB", "TIPODOCUMENTO", "PERCENTUAL", "CODIGOPESSOA",
                             "VALOR", "NOMEIMOVEL", "TIPOLANCAMENTOLCDPR", "CHAVELCTOCTB"})
        r.FieldByName(nome).SetReadOnly(true);
    for (const char* nome : {"CHAVELCTOCTBDET", "SEQ", "CODIGOIMOVEL", "RATEADO", "TEMALTERACAO", "ESTILO",
                             "CODIGOEMPRESACONTA", "DATALCTOCTB"})
        r.FieldByName(nome).SetVisible(false);
    // The entries are listed by key; kept so, every source the engine answers is found by a binary search
    // instead of a walk over the whole month.
    l.SetIndexFieldNames("CHAVELCTOCTB");
    l.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { LancamentoAntesGravar(ds); });
    r.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { RateioAntesGravar(ds); });
}

void TVornDPRateioLancamentoLCDPR::ValidarDado() {
    TVornDPGerarRateioLancamentoBase::ValidarDado();
    const auto inicio = Param("pDataInicial").TentarData();
    const auto fim = Param("pDataFinal").TentarData();
    if (!inicio) throw fw::EnParam("pDataInicial", "Informe uma data válida.");
    if (!fim) throw fw::EnParam("pDataFinal", "Informe uma data válida.");
    if (*inicio > *fim)
        throw fw::EnParam("pDataFinal", "A data final deve ser maior ou igual à data inicial.");
    ValidarOrigemLctoCtb();
}

void TVornDPRateioLancamentoLCDPR::ExecutarProcesso() {
    TVornDPGerarRateioLancamentoBase::ExecutarProcesso();
    CarregarDados();
    if (CdsLancamentos().RecordCount() == 0)
        MsgTree(fw::TipoMensagem::Aviso,
                "Nenhum lançamento contábil foi encontrado para os filtros informados.");
}

void TVornDPRateioLancamentoLCDPR::actGravarExecute() {
    Salvar();
}

void TVornDPRateioLancamentoLCDPR::actCancelarExecute() {
    CarregarDados();
    TVornDPGerarRateioLancamentoBase::actCancelarExecute();
}

void TVornDPRateioLancamentoLCDPR::LerParametros() {
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    params_ = {.DataInicial = Param("pDataInicial").TentarData().value_or(fw::Data()),
               .DataFinal = Param("pDataFinal").TentarData().value_or(fw::Data()),
               .CodigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa")),
               .CodigoEstab = fw::InteiroOuZero(texto("pCodigoEstab")),
               .ContaContabil = texto("pCodigoContaCtb"),
               .GravarAoFazerRateio = texto("pGravarAoFazerRateio") == "1"};
    GetSessao().ExigirEmpresa(params_.CodigoEmpresa);
}

void TVornDPRateioLancamentoLCDPR::CarregarDados() {
    LerParametros();
    carregandoDados_ = true;
    DesabilitarControles();
    try {
        CdsRateio().EmptyDataSet();
        CarregarLancamentos();
        if (!params_.GravarAoFazerRateio) CarregarRateios();
    } catch (...) {
        carregandoDados_ = false;
        HabilitarControles();
        throw;
    }
    carregandoDados_ = false;
    HabilitarControles();
    SetTemAlteracao(false);
    CdsLancamentos().First();
}

// Account codes are numbers read from the chart, so the condition carries them as literals.
std::string TVornDPRateioLancamentoLCDPR::CondicaoContas(const std::string& deb, const std::string& cred) {
    return fw::FiltroContaCrediteDebiteCtb(
        deb, cred,
        fw::PegarContasAnaliticas(GetSessao().GetConexao(), params_.CodigoEmpresa, params_.ContaContabil), 0,
        true);
}

void TVornDPRateioLancamentoLCDPR::CarregarLancamentos() {
    fw::Valores valores{fw::Variant(params_.CodigoEmpresa), fw::Variant(params_.CodigoEstab),
                        fw::Variant(params_.DataInicial), fw::Variant(params_.DataFinal)};
    // A detail written by an apportionment is never listed as a source again.
    const std::string sql =
        "select L.CODIGOEMPRESA, L.CODIGOESTAB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, "
        "L.CONTACTBCRED, "
        "L.VALORLCTOCTB, L.CODIGOHISTCTB, H.DESCRHISTCTB, L.COMPLHIST, "
        "(select max(R.CODIGOOPERACAOLCDPR) from LCTOCTBRELACLCDPR R where R.CODIGOEMPRESA = L.CODIGOEMPRESA "
        "and "
        "R.CHAVELCTOCTB = L.CHAVELCTOCTB), "
        "(select max(R.CODIGOPESSOA) from LCTOCTBRELACLCDPR R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
        "R.CHAVELCTOCTB = L.CHAVELCTOCTB), "
        "(select count(*) from LCTOCTBRELACLCDPR R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
        "R.CHAVELCTOCTB = "
        "L.CHAVELCTOCTB), "
        "P1.CLASSIFCONTA, P1.DESCRCONTA, P2.CLASSIFCONTA, P2.DESCRCONTA, C.CODIGOGRUPESSOA, "
        "G.INTCONTACLIINI, "
        "G.INTCONTACLIFIM, G.INTCONTAFORINI, G.INTCONTAFORFIM "
        "from LCTOCTB L left join HISTORICOCTB H on H.CODIGOHISTCTB = L.CODIGOHISTCTB "
        "left join PLANOESPEC P1 on P1.CODIGOEMPRESA = L.CODIGOEMPRESA and P1.CONTACTB = L.CONTACTBDEB "
        "left join PLANOESPEC P2 on P2.CODIGOEMPRESA = L.CODIGOEMPRESA and P2.CONTACTB = L.CONTACTBCRED "
        "left join CFGPLANOESPEC C on C.CODIGOEMPRESA = L.CODIGOEMPRESA "
        "left join GRUPESSOA G on G.CODIGOGRUPESSOA = C.CODIGOGRUPESSOA "
        "where L.CODIGOEMPRESA = :pEmpresa and L.CODIGOESTAB = :pEstab and L.DATALCTOCTB between :pInicio "
        "and :pFim" +
        CondicaoContas("L.CONTACTBDEB", "L.CONTACTBCRED") +
        " and not exists (select 1 from LCTOCTBRELACLCDPR LR where LR.CODIGOEMPRESADET = L.CODIGOEMPRESA and "
        "LR.CHAVELCTOCTBDET = L.CHAVELCTOCTB) order by L.CHAVELCTOCTB";
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql, valores);
    auto& ds = CdsLancamentos();
    ds.EmptyDataSet();
    const auto descricao = [](const fw::Variant& classif, const fw::Variant& descr) {
        if (descr.IsNull()) return fw::Variant();
        return fw::Variant((classif.IsNull() ? std::string() : classif.AsString() + " - ") +
                           descr.AsString());
    };
    for (const auto& l : rs->Linhas()) {
        ds.Append();
        const auto campo = [&ds](const char* nome, const fw::Variant& v) {
            fw::GravarAutomatico(ds.FieldByName(nome), v);
        };
        campo("CODIGOEMPRESA", l[0]);
        campo("CODIGOESTAB", l[1]);
        campo("CHAVELCTOCTB", l[2]);
        campo("DATALCTOCTB", l[3]);
        campo("CONTACTBDEB", l[4]);
        campo("CONTACTBCRED", l[5]);
        campo("VALORLCTOCTB", l[6].IsNull() ? fw::Variant() : fw::Variant(fw::RoundValor(l[6].AsDecimal())));
        campo("CODIGOHISTCTB", l[7]);
        campo("DESCRICAOHISTORICO", fw::Variant(fw::MontarHist(l[8].IsNull() ? "" : l[8].AsString(),
                                                               l[9].IsNull() ? "" : l[9].AsString())));
        campo("COMPLHIST", l[9]);
        campo("CODIGOOPERACAOLCDPR", l[10]);
        campo("CODIGOPESSOA", l[11]);
        campo("CODIGOOPERACAOLCDPRDB", l[10]);
        campo("CODIGOPESSOABD", l[11]);
        campo("POSSUIRELACIONAMENTO", fw::Variant(l[12].AsInt64() > 0 ? 1 : 0));
        campo("DESCRDEB", descricao(l[13], l[14]));
        campo("DESCRCRED", descricao(l[15], l[16]));
        campo("CODIGOGRUPESSOA", l[17]);
        campo("INTCONTACLIINI", l[18]);
        campo("INTCONTACLIFIM", l[19]);
        campo("INTCONTAFORINI", l[20]);
        campo("INTCONTAFORFIM", l[21]);
        DefinirEstadoRateio(ds, kSemAlteracao);
        ds.Post();
    }
    ds.MergeChangeLog();
}

void TVornDPRateioLancamentoLCDPR::CarregarRateios() {
    fw::Valores valores{fw::Variant(params_.CodigoEmpresa), fw::Variant(params_.CodigoEstab),
                        fw::Variant(params_.DataInicial), fw::Variant(params_.DataFinal)};
    const std::string sql =
        "select R.CHAVELCTOCTB, R.CHAVELCTOCTBDET, D.CODIGOEMPRESA, D.CODIGOESTAB, D.CONTACTBDEB, "
        "D.CONTACTBCRED, "
        "D.VALORLCTOCTB, Q.ORIGEMRECURSO, Q.CODIGOIMOVEL, I.NOMEIMOVEL, Q.CODIGOCONTABANCARIA, "
        "Q.TIPODOCUMENTO, "
        "Q.CODIGOPESSOA, Q.TIPOLANCAMENTO, S.DATALCTOCTB "
        "from LCTOCTBRELACLCDPR R "
        "join LCTOCTB S on S.CODIGOEMPRESA = R.CODIGOEMPRESA and S.CHAVELCTOCTB = R.CHAVELCTOCTB "
        "join LCTOCTB D on D.CODIGOEMPRESA = R.CODIGOEMPRESADET and D.CHAVELCTOCTB = R.CHAVELCTOCTBDET "
        "left join LCTOCTBQ100 Q on Q.CODIGOEMPRESA = R.CODIGOEMPRESADET and Q.CHAVELCTOCTB = "
        "R.CHAVELCTOCTBDET "
        "left join IMOVEL I on I.CODIGOIMOVEL = Q.CODIGOIMOVEL "
        "where S.CODIGOEMPRESA = :pEmpresa and S.CODIGOESTAB = :pEstab and S.DATALCTOCTB between :pInicio "
        "and :pFim" +
        CondicaoContas("S.CONTACTBDEB", "S.CONTACTBCRED") +
        " order by R.CHAVELCTOCTB, R.CODIGOEMPRESADET, R.CHAVELCTOCTBDET";
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql, valores);
    auto& ds = CdsRateio();
    std::int64_t chaveAnterior = -1;
    int seq = 0;
    for (const auto& l : rs->Linhas()) {
        const auto chave = l[0].AsInt64();
        seq = chave == chaveAnterior ? seq + 1 : 1;
        chaveAnterior = chave;
        ds.Append();
        const auto campo = [&ds](const char* nome, const fw::Variant& v) {
            fw::GravarAutomatico(ds.FieldByName(nome), v);
        };
        campo("CHAVELCTOCTB", l[0]);
        campo("CHAVELCTOCTBDET", l[1]);
        campo("SEQ", fw::Variant(seq));
        campo("CODIGOEMPRESA", l[2]);
        campo("CODIGOEMPRESACONTA", l[2]);
        campo("CODIGOESTAB", l[3]);
        campo("CONTACTBDEB", l[4]);
        campo("CONTACTBCRED", l[5]);
        campo("VALOR", l[6].IsNull() ? fw::Variant() : fw::Variant(fw::RoundValor(l[6].AsDecimal())));
        campo("ORIGEMRECURSO", l[7]);
        campo("CODIGOIMOVEL", l[8]);
        campo("NOMEIMOVEL", l[9]);
        if (!l[10].IsNull() && l[10].AsInt64() > 0) campo("CODIGOCONTABANCARIA", l[10]);
        if (!l[11].IsNull() && l[11].AsInt64() > 0) campo("TIPODOCUMENTO", l[11]);
        campo("CODIGOPESSOA", l[12]);
        // A saved detail without Q100 record is of type 4.
        campo("TIPOLANCAMENTOLCDPR",
              l[13].IsNull() ? fw::Variant(TVornRateioLancamento::kTipoSemQ100) : l[13]);
        campo("DATALCTOCTB", l[14]);
        campo("RATEADO", fw::Variant(1));
        DefinirEstadoRateio(ds, kSemAlteracao);
        ds.Post();
    }
    ds.MergeChangeLog();
}

void TVornDPRateioLancamentoLCDPR::ExcluirRateiosNaoGravados(std::int64_t chave) {
    auto& r = CdsRateio();
    const bool anterior = carregandoDados_;
    carregandoDados_ = true;
    for (r.First(); !r.Eof();) {
        if (InteiroCampo(r, "CHAVELCTOCTB") == chave && InteiroCampo(r, "RATEADO") == 0)
            r.Delete();
        else
            r.Next();
    }
    carregandoDados_ = anterior;
}

// An entry whose saved apportionment goes: its saved rows turn red (review first); writing while
// apportioning, the entry's own state carries it.
void TVornDPRateioLancamentoLCDPR::MarcarExclusao(fw::TnClientDataSet& lcto) {
    if (params_.GravarAoFazerRateio) return;
    const auto chave = InteiroCampo(lcto, "CHAVELCTOCTB");
    auto& r = CdsRateio();
    const bool anterior = carregandoDados_;
    carregandoDados_ = true;
    for (r.First(); !r.Eof(); r.Next()) {
        if (InteiroCampo(r, "CHAVELCTOCTB") != chave || InteiroCampo(r, "RATEADO") != 1) continue;
        r.Edit();
        DefinirEstadoRateio(r, kExcluir);
        r.Post();
    }
    carregandoDados_ = anterior;
}

void TVornDPRateioLancamentoLCDPR::LancamentoAntesGravar(fw::TnClientDataSet& ds) {
    if (carregandoDados_) return;
    const auto operacao = InteiroCampo(ds, "CODIGOOPERACAOLCDPR");
    const auto pessoa = InteiroCampo(ds, "CODIGOPESSOA");
    const auto chave = InteiroCampo(ds, "CHAVELCTOCTB");
    const bool gravado = InteiroCampo(ds, "POSSUIRELACIONAMENTO") == 1;
    if (gravado && operacao == 0) {
        DefinirEstadoRateio(ds, kExcluir);
        SetTemAlteracao(true);
        MarcarExclusao(ds);
        ExcluirRateiosNaoGravados(chave);
    } else if (operacao == 0 && pessoa == 0) {
        DefinirEstadoRateio(ds, kSemAlteracao);
        ExcluirRateiosNaoGravados(chave);
    } else if (gravado && operacao == InteiroCampo(ds, "CODIGOOPERACAOLCDPRDB") &&
               pessoa == InteiroCampo(ds, "CODIGOPESSOABD")) {
        // Back to what is saved: nothing to do.
        DefinirEstadoRateio(ds, kSemAlteracao);
    } else {
        DefinirEstadoRateio(ds, kAlterado);
        SetTemAlteracao(true);
        if (gravado) MarcarExclusao(ds);
    }
}

void TVornDPRateioLancamentoLCDPR::RateioAntesGravar(fw::TnClientDataSet& ds) {
    if (carregandoDados_) return;
    if (fw::Trim(ds.FieldByName("ORIGEMRECURSO").AsString()) != "111" &&
        !ds.FieldByName("CODIGOCONTABANCARIA").IsNull())
        ds.FieldByName("CODIGOCONTABANCARIA").SetValue(fw::Variant());
    if (InteiroCampo(ds, "RATEADO") == 1) {
        bool mudou = false;
        for (const char* nome : {"CONTACTBDEB", "CONTACTBCRED", "ORIGEMRECURSO", "CODIGOCONTABANCARIA"}) {
            const auto& f = ds.FieldByName(nome);
            if (f.OldValue().AsString() != f.Value().AsString()) mudou = true;
        }
        if (mudou) {
            if (InteiroCampo(ds, "TEMALTERACAO") == kExcluir)
                throw fw::EnField("CONTACTBDEB", "Registro não pode ser alterado.");
            DefinirEstadoRateio(ds, kAlterado);
            SetTemAlteracao(true);
        }
    }
    ValidarContaBancaria(ds);
}

void TVornDPRateioLancamentoLCDPR::PrepararLctoCtbParam() {
    auto& motor = Rateio();
    motor.Limpar();
    auto& l = CdsLancamentos();
    if (l.EmEdicao()) l.Post();
    for (l.First(); !l.Eof(); l.Next()) {
        if (InteiroCampo(l, "TEMALTERACAO") != kAlterado) continue;
        if (InteiroCampo(l, "CODIGOOPERACAOLCDPR") == 0)
            throw fw::EnField("CODIGOOPERACAOLCDPR", kMsgOperacaoObrigatoriaRateio);
        const auto pessoa = InteiroCampo(l, "CODIGOPESSOA");
        motor.LstLctoCtbParam().push_back(
            {.CodigoEmpresa = static_cast<int>(InteiroCampo(l, "CODIGOEMPRESA")),
             .CodigoEstab = static_cast<int>(InteiroCampo(l, "CODIGOESTAB")),
             .Sequencia = InteiroCampo(l, "CHAVELCTOCTB"),
             .Data = l.FieldByName("DATALCTOCTB").Value().AsData(),
             .Operacao = static_cast<int>(InteiroCampo(l, "CODIGOOPERACAOLCDPR")),
             .Valor = l.FieldByName("VALORLCTOCTB").Value().AsDecimal(),
             .Participante = pessoa == 0 ? std::string() : std::to_string(pessoa),
             .CodigoHistorico = static_cast<int>(InteiroCampo(l, "CODIGOHISTCTB")),
             .ComplementoHistorico = l.FieldByName("COMPLHIST").AsString()});
    }
}

void TVornDPRateioLancamentoLCDPR::GerarRateio() {
    LerParametros();
    ValidarOrigemLctoCtb();
    Progresso().Iniciar(2, "Gerando Rateio...");
    DesabilitarControles();
    try {
        if (params_.GravarAoFazerRateio) {
            PrepararLctoCtbParam();
            ConfirmarExclusao();
            Rateio().ProcessarLancamento(&Progresso());
            for (const auto& aviso : Rateio().Avisos())
                MsgTree(fw::TipoMensagem::Aviso, aviso);
            GravarItens(ItensDoMotor(PegarOrigemLctoCtb()));
        } else {
            PrepararLctoCtbParam();
            for (const auto& p : Rateio().LstLctoCtbParam())
                ExcluirRateiosNaoGravados(p.Sequencia);
            Progresso().Avancar();
            Rateio().ProcessarLancamento(&Progresso());
            Progresso().Avancar();
            for (const auto& aviso : Rateio().Avisos())
                MsgTree(fw::TipoMensagem::Aviso, aviso);
            PreencherRateio();
        }
    } catch (...) {
        HabilitarControles();
        throw;
    }
    HabilitarControles();
}

void TVornDPRateioLancamentoLCDPR::PreencherRateio() {
    auto& r = CdsRateio();
    auto& l = CdsLancamentos();
    const bool anterior = carregandoDados_;
    carregandoDados_ = true;
    try {
        for (const auto& lcto : Rateio().LstLancamento()) {
            int seq = 0;
            for (r.First(); !r.Eof(); r.Next())
                if (InteiroCampo(r, "CHAVELCTOCTB") == lcto.Sequencia)
                    seq = std::max(seq, static_cast<int>(InteiroCampo(r, "SEQ")));
            l.Locate("CHAVELCTOCTB", {fw::Variant(static_cast<long long>(lcto.Sequencia))});
            for (const auto& op : lcto.LstRateioOperacao)
                for (const auto& e : op.LstRateioExploracao) {
                    // A share of nothing gets no row but keeps its number.
                    ++seq;
                    if (e.Valor <= fw::Decimal()) continue;
                    r.Append();
                    const auto campo = [&r](const char* nome, const fw::Variant& v) {
                        fw::GravarAutomatico(r.FieldByName(nome), v);
                    };
                    campo("CODIGOEMPRESA", CodigoOuNuloLCDPR(e.CodigoEmpresa));
                    campo("CODIGOEMPRESACONTA", CodigoOuNuloLCDPR(e.CodigoEmpresa));
                    campo("CODIGOESTAB", CodigoOuNuloLCDPR(e.CodigoEstab));
                    campo("CHAVELCTOCTB", fw::Variant(static_cast<long long>(lcto.Sequencia)));
                    campo("SEQ", fw::Variant(seq));
                    campo("CODIGOPESSOA", CodigoOuNuloLCDPR(e.CodigoPessoa));
                    campo("CONTACTBDEB", CodigoOuNuloLCDPR(e.ContaDebito));
                    campo("CONTACTBCRED", CodigoOuNuloLCDPR(e.ContaCredito));
                    campo("DATALCTOCTB", fw::Variant(lcto.Data));
                    campo("VALOR", fw::Variant(e.Valor));
                    campo("TIPODOCUMENTO", CodigoOuNuloLCDPR(op.TipoDocumento));
                    campo("TIPOLANCAMENTOLCDPR", fw::Variant(op.TipoLancamentoLCDPR));
                    campo("ORIGEMRECURSO",
                          e.OrigemRecurso.empty() ? fw::Variant() : fw::Variant(e.OrigemRecurso));
                    campo("CODIGOCONTABANCARIA", CodigoOuNuloLCDPR(e.ContaBancaria));
                    campo("CODIGOIMOVEL", fw::Variant(e.CodigoImovel));
                    campo("NOMEIMOVEL", fw::Variant(e.NomeImovel));
                    campo("PERCENTUAL", fw::Variant(e.Percentual));
                    campo("RATEADO", fw::Variant(0));
                    DefinirEstadoRateio(r, kAlterado);
                    r.Post();
                }
        }
    } catch (...) {
        carregandoDados_ = anterior;
        throw;
    }
    carregandoDados_ = anterior;
    l.First();
}

void TVornDPRateioLancamentoLCDPR::ValidarDataLancamento(int empresa, int estab, fw::Data data,
                                                         const char* campo) {
    // Read once per company and run: the details of one source go to several companies in turn.
    auto it = exercicios_.find(empresa);
    if (it == exercicios_.end()) {
        const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                                        "select DATAINICIALEXERC, DATAFINALEXERC from CFGEMPRESACTB where "
                                        "CODIGOEMPRESA = :pEmpresa",
                                        {fw::Variant(empresa)});
        std::optional<std::pair<fw::Data, fw::Data>> exercicio;
        if (!rs->IsEmpty() && !rs->Valor(0, 0).IsNull() && !rs->Valor(0, 1).IsNull())
            exercicio = std::pair{rs->Valor(0, 0).AsData(), rs->Valor(0, 1).AsData()};
        it = exercicios_.emplace(empresa, exercicio).first;
    }
    const auto& exercicio = it->second;
    // A company without fiscal-year dates takes no entry.
    if (!exercicio || data < exercicio->first || data > exercicio->second)
        throw fw::EnField(campo, fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoExercicio),
                                             exercicio ? exercicio->first.ToString() : "",
                                             exercicio ? exercicio->second.ToString() : ""));
    if (!usuarioLimitado_) return;
    // The user's window is asked once per company, establishment and date.
    const auto chave = fmt::format("{};{};{}", empresa, estab, data.ToISO());
    if (!limitesVerificados_.insert(chave).second) return;
    ++consultasLimite_;
    fw::TnUtilCtbLimiteUsuario limite(GetSessao());
    if (!limite.VerificarLimiteUsuario(empresa, estab, data))
        throw fw::EnField(campo, limite.GetMsgDataForaDoLimite());
}

void TVornDPRateioLancamentoLCDPR::ConfirmarExclusao() {
    bool haExclusao = false;
    auto& l = CdsLancamentos();
    for (l.First(); !l.Eof(); l.Next()) {
        const auto estado = InteiroCampo(l, "TEMALTERACAO");
        if (estado == kExcluir || (params_.GravarAoFazerRateio && estado == kAlterado &&
                                   InteiroCampo(l, "POSSUIRELACIONAMENTO") == 1))
            haExclusao = true;
    }
    auto& r = CdsRateio();
    for (r.First(); !r.Eof(); r.Next())
        if (InteiroCampo(r, "TEMALTERACAO") == kExcluir) haExclusao = true;
    if (!haExclusao) return;
    if (fw::nMessageDlg(kPerguntaExclusaoRateio, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "RateioLCDPRConfirmarExclusao") == 0)
        return;
    CarregarDados();
    throw fw::EnField("CODIGOOPERACAOLCDPR", "Operação cancelada pelo Usuário.");
}

void TVornDPRateioLancamentoLCDPR::ValidarRateio() {
    tipoConta_.clear();
    exercicios_.clear();
    limitesVerificados_.clear();
    consultasLimite_ = 0;
    usuarioLimitado_ = fw::TnUtilCtbLimiteUsuario(GetSessao()).UsuarioLimitado();
    auto& r = CdsRateio();
    if (r.EmEdicao()) r.Post();
    const auto tipoConta = [this](std::int64_t empresa, std::int64_t conta) {
        const auto chave = fmt::format("{};{}", empresa, conta);
        if (auto it = tipoConta_.find(chave); it != tipoConta_.end()) return it->second;
        const auto rs = fw::ExecutarSQL(
            GetSessao().GetConexao(),
            "select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = :pEmpresa and "
            "CONTACTB = :pConta",
            {fw::Variant(static_cast<long long>(empresa)), fw::Variant(static_cast<long long>(conta))});
        const int tipo = rs->IsEmpty() || rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt();
        tipoConta_[chave] = tipo;
        return tipo;
    };
    for (r.First(); !r.Eof(); r.Next()) {
        const auto empresa = InteiroCampo(r, "CODIGOEMPRESA");
        if (empresa == 0) continue;
        const auto deb = InteiroCampo(r, "CONTACTBDEB");
        const auto cred = InteiroCampo(r, "CONTACTBCRED");
        if (InteiroCampo(r, "TEMALTERACAO") != kExcluir) {
            ValidarDataLancamento(static_cast<int>(empresa), static_cast<int>(InteiroCampo(r, "CODIGOESTAB")),
                                  r.FieldByName("DATALCTOCTB").Value().AsData(), "DATALCTOCTB");
            if (deb != 0 && tipoConta(empresa, deb) == 1)
                throw fw::EnField("CONTACTBDEB", std::string(fw::msg::VornSTipoContaInvalidaDeb));
            if (cred != 0 && tipoConta(empresa, cred) == 1)
                throw fw::EnField("CONTACTBCRED", std::string(fw::msg::VornSTipoContaInvalidaCred));
            if (r.FieldByName("VALOR").IsNull() ||
                r.FieldByName("VALOR").Value().AsDecimal() <= fw::Decimal())
                throw fw::EnField("VALOR", std::string(fw::msg::VornSLctoDebCredZerado));
            if (deb == cred && deb != 0)
                throw fw::EnField("CONTACTBDEB", std::string(fw::msg::VornSLctoMesmaContaDedCred));
        }
        if (deb == 0 && cred == 0) throw fw::EnField("CONTACTBDEB", "Informe a Conta de Debite ou Credite.");
        if (fw::Trim(r.FieldByName("ORIGEMRECURSO").AsString()).empty() &&
            InteiroCampo(r, "TIPOLANCAMENTOLCDPR") != TVornRateioLancamento::kTipoSemQ100)
            throw fw::EnField("ORIGEMRECURSO", "Origem Recurso inválido.");
        ValidarContaBancaria(r);
    }
}

GrupoLctoLCDPR TVornDPRateioLancamentoLCDPR::GrupoDaEntrada(const fw::TnClientDataSet& l) {
    const auto complemento = l.FieldByName("COMPLHIST").AsString();
    return {.empresa = static_cast<int>(InteiroCampo(l, "CODIGOEMPRESA")),
            .estab = static_cast<int>(InteiroCampo(l, "CODIGOESTAB")),
            .chave = InteiroCampo(l, "CHAVELCTOCTB"),
            .data = l.FieldByName("DATALCTOCTB").Value().AsData(),
            .historico = l.FieldByName("CODIGOHISTCTB").Value(),
            .complemento = complemento,
            .operacao = static_cast<int>(InteiroCampo(l, "CODIGOOPERACAOLCDPR")),
            .participante = InteiroCampo(l, "CODIGOPESSOA")};
}

std::vector<TVornDPRateioLancamentoLCDPR::ItemGravacao>
TVornDPRateioLancamentoLCDPR::ItensDaGrade(const std::string& origem) {
    std::vector<ItemGravacao> itens;
    auto& l = CdsLancamentos();
    auto& r = CdsRateio();
    for (l.First(); !l.Eof(); l.Next()) {
        const auto chave = InteiroCampo(l, "CHAVELCTOCTB");
        const auto estado = InteiroCampo(l, "TEMALTERACAO");
        ItemGravacao item{.grupo = GrupoDaEntrada(l)};
        bool linhas = false;
        for (r.First(); !r.Eof(); r.Next()) {
            if (InteiroCampo(r, "CHAVELCTOCTB") != chave) continue;
            linhas = true;
            const auto rateado = InteiroCampo(r, "RATEADO") == 1;
            const auto linhaEstado = InteiroCampo(r, "TEMALTERACAO");
            const auto empresa = static_cast<int>(InteiroCampo(r, "CODIGOEMPRESA"));
            const auto estab = static_cast<int>(InteiroCampo(r, "CODIGOESTAB"));
            const auto origemRecurso = fw::Trim(r.FieldByName("ORIGEMRECURSO").AsString());
            if (rateado && (linhaEstado == kExcluir || estado == kExcluir)) {
                item.grupo.excluir.emplace_back(empresa, InteiroCampo(r, "CHAVELCTOCTBDET"));
            } else if (rateado && linhaEstado == kAlterado) {
                item.atualizacoes.push_back({.empresa = empresa,
                                             .chave = InteiroCampo(r, "CHAVELCTOCTBDET"),
                                             .debito = InteiroCampo(r, "CONTACTBDEB"),
                                             .credito = InteiroCampo(r, "CONTACTBCRED"),
                                             .origem = origemRecurso,
                                             .banco = InteiroCampo(r, "CODIGOCONTABANCARIA")});
            } else if (!rateado && estado == kAlterado && empresa != 0 && estab != 0 &&
                       item.grupo.operacao != 0) {
                // The entry's participant in the Q100 record, else the share's counterparty.
                item.grupo.detalhes.push_back(DetalheDaParte(r, origem,
                                                             item.grupo.participante != 0
                                                                 ? item.grupo.participante
                                                                 : InteiroCampo(r, "CODIGOPESSOA")));
            }
        }
        item.grupo.excluirQ100Origem = linhas && estado != kSemAlteracao;
        if (!item.grupo.detalhes.empty() || !item.grupo.excluir.empty() || !item.atualizacoes.empty())
            itens.push_back(std::move(item));
    }
    return itens;
}

std::vector<TVornDPRateioLancamentoLCDPR::ItemGravacao>
TVornDPRateioLancamentoLCDPR::ItensDoMotor(const std::string& origem) {
    std::vector<ItemGravacao> itens;
    auto& l = CdsLancamentos();
    usuarioLimitado_ = fw::TnUtilCtbLimiteUsuario(GetSessao()).UsuarioLimitado();
    limitesVerificados_.clear();
    consultasLimite_ = 0;
    exercicios_.clear();
    std::set<std::int64_t> comResultado;
    for (const auto& lcto : Rateio().LstLancamento()) {
        if (!l.Locate("CHAVELCTOCTB", {fw::Variant(static_cast<long long>(lcto.Sequencia))})) continue;
        comResultado.insert(lcto.Sequencia);
        ItemGravacao item{.grupo = GrupoDaEntrada(l)};
        if (InteiroCampo(l, "POSSUIRELACIONAMENTO") == 1)
            item.grupo.excluir = GravacaoRateioLCDPR(GetSessao(), "LCDPRConsulta")
                                     .Detalhes(item.grupo.empresa, lcto.Sequencia);
        for (const auto& op : lcto.LstRateioOperacao)
            for (const auto& e : op.LstRateioExploracao) {
                ValidarDataLancamento(e.CodigoEmpresa, e.CodigoEstab, lcto.Data, "DATALCTOCTB");
                if (e.Valor <= fw::Decimal()) continue;
                DetalheLctoLCDPR d{.empresa = e.CodigoEmpresa,
                                   .estab = e.CodigoEstab,
                                   .contaDebito = e.ContaDebito,
                                   .contaCredito = e.ContaCredito,
                                   .valor = e.Valor,
                                   .origem = origem};
                if (TVornRateioLancamento::DeveGerarQ100(op.TipoLancamentoLCDPR))
                    d.q100 = TRecDadosLctoCtbQ100{.CodigoImovel = op.CodigoImovel,
                                                  .OrigemRecurso = e.OrigemRecurso,
                                                  .CodigoContaBancaria = e.ContaBancaria,
                                                  .TipoDocumento = op.TipoDocumento,
                                                  .TipoLancamento = op.TipoLancamentoLCDPR,
                                                  .CodigoPessoa = e.CodigoPessoa};
                item.grupo.detalhes.push_back(std::move(d));
            }
        itens.push_back(std::move(item));
    }
    // Entries whose operation was cleared lose their saved apportionment.
    for (l.First(); !l.Eof(); l.Next()) {
        if (InteiroCampo(l, "TEMALTERACAO") != kExcluir) continue;
        ItemGravacao item{.grupo = GrupoDaEntrada(l)};
        item.grupo.excluir =
            GravacaoRateioLCDPR(GetSessao(), "LCDPRConsulta").Detalhes(item.grupo.empresa, item.grupo.chave);
        if (!item.grupo.excluir.empty()) itens.push_back(std::move(item));
    }
    return itens;
}

std::map<int, std::int64_t>
TVornDPRateioLancamentoLCDPR::EntradasPorEmpresa(const std::vector<ItemGravacao>& itens) {
    std::map<int, std::int64_t> entradas;
    for (const auto& item : itens)
        for (const auto& d : item.grupo.detalhes)
            ++entradas[d.empresa];
    return entradas;
}

bool TVornDPRateioLancamentoLCDPR::GravarItem(GravacaoRateioLCDPR& gravacao, const ItemGravacao& item) {
    try {
        // The group's own savepoint is enough when no saved detail is updated with it.
        std::optional<fw::Savepoint> savepoint;
        if (!item.atualizacoes.empty()) savepoint.emplace(GetSessao().GetConexao());
        for (const auto& a : item.atualizacoes)
            gravacao.AtualizarDetalhe(a.empresa, a.chave, a.debito, a.credito, a.origem, a.banco);
        gravacao.Gravar(item.grupo);
        if (savepoint) savepoint->Confirmar();
        return true;
    } catch (const fw::EBancoDados& e) {
        // The database's words go to the log; the user reads which entry was left out.
        fw::Log::Erro("Rateio LCDPR: lançamento {}: {}", item.grupo.chave, e.what());
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("Lançamento {}: não foi possível gravar o rateio; nada dele foi gravado.",
                            item.grupo.chave));
    } catch (const std::exception& e) {
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("Lançamento {}: {} Nada dele foi gravado.", item.grupo.chave, e.what()));
    }
    return false;
}

void TVornDPRateioLancamentoLCDPR::GravarLote(GravacaoRateioLCDPR& gravacao,
                                              const std::vector<ItemGravacao>& itens, std::size_t inicio,
                                              std::size_t fim, int& gravados, int& falhas) {
    if (fim - inicio > 1) {
        std::vector<const GrupoLctoLCDPR*> grupos;
        for (std::size_t i = inicio; i < fim; ++i)
            grupos.push_back(&itens[i].grupo);
        if (gravacao.GravarJuntos(grupos)) {
            gravados += static_cast<int>(fim - inicio);
            Progresso().Avancar(static_cast<std::int64_t>(fim - inicio));
            return;
        }
    }
    for (std::size_t i = inicio; i < fim; ++i) {
        Progresso().Avancar();
        if (GravarItem(gravacao, itens[i]))
            ++gravados;
        else
            ++falhas;
    }
}

// Where the chunk from `inicio` ends: sources that only add entries go together; one that deletes or
// updates saved details goes alone, in its own savepoint as ever.
std::size_t TVornDPRateioLancamentoLCDPR::FimDoLote(const std::vector<ItemGravacao>& itens,
                                                    std::size_t inicio) {
    const auto sozinho = [](const ItemGravacao& item) {
        return !item.atualizacoes.empty() || !item.grupo.excluir.empty();
    };
    if (sozinho(itens[inicio])) return inicio + 1;
    auto fim = inicio + 1;
    while (fim < itens.size() && fim - inicio < kOrigensPorSavepoint && !sozinho(itens[fim]))
        ++fim;
    return fim;
}

void TVornDPRateioLancamentoLCDPR::GravarItens(const std::vector<ItemGravacao>& itens) {
    int gravados = 0;
    int falhas = 0;
    auto& con = GetSessao().GetConexao();
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR gravacao(GetSessao(), "LCDPR");
        gravacao.SaldosEmLote();
        gravacao.ReservarChaves(EntradasPorEmpresa(itens));
        Progresso().Iniciar(static_cast<std::int64_t>(itens.size()), "Processando lançamentos contábeis...");
        for (std::size_t inicio = 0; inicio < itens.size();) {
            const auto fim = FimDoLote(itens, inicio);
            GravarLote(gravacao, itens, inicio, fim, gravados, falhas);
            inicio = fim;
        }
        gravacao.ConcluirSaldos();
        transacao.Confirmar();
    }
    if (gravados == 0 && falhas == 0) MsgTree(fw::TipoMensagem::Aviso, "Nenhum rateio a gravar.");
    if (gravados > 0)
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Rateio gravado para {} lançamento(s).", gravados));
    if (falhas > 0)
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("{} lançamento(s) não tiveram o rateio gravado.", falhas));
    rodadaFalhas_ = falhas;
    CarregarDados();
}

void TVornDPRateioLancamentoLCDPR::Salvar() {
    LerParametros();
    if (params_.GravarAoFazerRateio) {
        // Only the deletions of entries whose operation was cleared remain to be written.
        ConfirmarExclusao();
        std::vector<ItemGravacao> itens;
        auto& l = CdsLancamentos();
        for (l.First(); !l.Eof(); l.Next()) {
            if (InteiroCampo(l, "TEMALTERACAO") != kExcluir) continue;
            ItemGravacao item{.grupo = GrupoDaEntrada(l)};
            item.grupo.excluir = GravacaoRateioLCDPR(GetSessao(), "LCDPRConsulta")
                                     .Detalhes(item.grupo.empresa, item.grupo.chave);
            itens.push_back(std::move(item));
        }
        GravarItens(itens);
        return;
    }
    ValidarOrigemLctoCtb();
    ValidarRateio();
    ConfirmarExclusao();
    GravarItens(ItensDaGrade(PegarOrigemLctoCtb()));
}

void TVornDPRateioLancamentoLCDPR::ReplicarParaTodos(const std::string& campo, const std::string& filtro) {
    const auto nome = fw::Trim(campo);
    if (nome.empty()) return;
    if (fw::nMessageDlg("Este processo replicará a configuração para todos os registros. Desejas prosseguir?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "RateioLCDPRReplicar") != 0)
        return;
    if (!fw::MesmoTexto(nome, "CODIGOOPERACAOLCDPR") && !fw::MesmoTexto(nome, "CODIGOPESSOA"))
        throw fw::ENError("Somente a Operação e o Participante podem ser replicados.");
    ReplicarCampo(nome, filtro, CdsLancamentos());
}

void TVornDPRateioLancamentoLCDPR::SugerirPreenchimento() {
    LerParametros();
    auto& con = GetSessao().GetConexao();
    auto& l = CdsLancamentos();
    if (l.EmEdicao()) l.Post();
    const SugestaoParticipanteQ100 sugestao(con, params_.CodigoEmpresa);
    const int padrao = Rateio().GetPlanoContasPadraoEmpresa(params_.CodigoEmpresa);
    Progresso().Iniciar(static_cast<std::int64_t>(l.RecordCount()), "Carregando Sugestão...");
    for (l.First(); !l.Eof(); l.Next()) {
        Progresso().Avancar();
        if (InteiroCampo(l, "CODIGOOPERACAOLCDPR") != 0 || InteiroCampo(l, "CODIGOPESSOA") != 0) continue;
        const auto deb = InteiroCampo(l, "CONTACTBDEB");
        const auto cred = InteiroCampo(l, "CONTACTBCRED");
        auto rs =
            fw::ExecutarSQL(con,
                            "select CODIGOOPERACAOLCDPR from RELACCONTAOPERACAOLCDPR where CODIGOEMPRESA = "
                            ":pEmpresa and CONTACTBDEB = :pDeb and CONTACTBCRED = :pCred",
                            {fw::Variant(params_.CodigoEmpresa), fw::Variant(static_cast<long long>(deb)),
                             fw::Variant(static_cast<long long>(cred))});
        if (rs->IsEmpty())
            rs = fw::ExecutarSQL(
                con,
                "select CODIGOOPERACAOLCDPR from RELACCONTAPADRAOOPERLCDPR where CODIGOPADRAO = "
                ":pPadrao and CONTACTBPADRAODEB = :pDeb and CONTACTBPADRAOCRED = :pCred",
                {fw::Variant(padrao), fw::Variant(static_cast<long long>(deb)),
                 fw::Variant(static_cast<long long>(cred))});
        const auto operacao = rs->IsEmpty() ? fw::Variant() : rs->Valor(0, 0);
        auto pessoa =
            fw::ExecutarSQL(con,
                            "select CODIGOPESSOA from LCTOCTBQ100 where CODIGOEMPRESA = :pEmpresa and "
                            "CHAVELCTOCTB = :pChave",
                            {fw::Variant(params_.CodigoEmpresa),
                             fw::Variant(static_cast<long long>(InteiroCampo(l, "CHAVELCTOCTB")))});
        fw::Variant participante = pessoa->IsEmpty() ? fw::Variant() : pessoa->Valor(0, 0);
        if (participante.IsNull()) {
            const auto achada = sugestao.TryGetPessoa({.grupo = InteiroCampo(l, "CODIGOGRUPESSOA"),
                                                       .clienteIni = InteiroCampo(l, "INTCONTACLIINI"),
                                                       .clienteFim = InteiroCampo(l, "INTCONTACLIFIM"),
                                                       .fornecedorIni = InteiroCampo(l, "INTCONTAFORINI"),
                                                       .fornecedorFim = InteiroCampo(l, "INTCONTAFORFIM")},
                                                      deb, cred);
            if (achada) participante = fw::Variant(static_cast<long long>(*achada));
        }
        if (operacao.IsNull() && participante.IsNull()) continue;
        l.Edit();
        l.FieldByName("CODIGOOPERACAOLCDPR").SetValue(operacao);
        l.FieldByName("CODIGOPESSOA").SetValue(participante);
        l.Post();
    }
    l.First();
}

static const fw::RegistrarClasse<TVornDPRateioLancamentoLCDPR> regDPRateioLancamentoLCDPR{
    "TVornDPRateioLancamentoLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRateioLancamentoLCDPR, "TVornDPRateioLancamentoLCDPR")};

} // namespace vorn
