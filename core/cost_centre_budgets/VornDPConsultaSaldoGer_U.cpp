#include "core/cost_centre_budgets/VornDPConsultaSaldoGer_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseConsultaSaldoGer = "TVornDPConsultaSaldoGer";
constexpr const char* kGradeConsultaSaldoGer = "nClientDataSet";
constexpr const char* kMotorConsultaSaldoGer = "TVornDPGerarSaldoGerIndividual";
constexpr const char* kTagMotorConsultaSaldoGer = "ConsultaSaldoGer";
constexpr int kMensalConsultaSaldoGer = 2;

fw::CampoResultado TextoConsultaSaldoGer(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

const fw::DeclaracaoProcesso kDeclConsultaSaldoGer{
    .caption = "Consulta dos Saldos Gerenciais",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"},
              {.alias = "pTipoSaldoCtb",
               .caption = "Tipo Saldo",
               .hint = "Selecione o tipo do saldo contábil a calcular",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Societário=0;Fiscal=1"},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pTipoMesclarPlano",
               .caption = "Tipo de Mescla para Planos",
               .hint = "Informe o tipo de agrupamento referente as datas",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Centro Custo X Plano Contábil=1;Plano Contábil X Centro Custo=2;"},
              {.alias = "pCodigoCentroCusto",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOCENTROCUSTO",
               .requerido = true},
              {.alias = "pContaCtb", .tipo = TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
              {.alias = "pCodigoEstab", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pTipoCons",
               .caption = "Saldo",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Conta=0;Diário=1;Mensal=2"},
              {.alias = "pCodigoMoeda", .dicionario = "CODIGOMOEDA"},
              {.alias = "pImpSaldoZero",
               .caption = "Listar Contas sem Movimento",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true},
              {.alias = "pRelacionarFiliais",
               .caption = "Relacionar Filiais",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .resultados =
        {{.nome = kGradeConsultaSaldoGer,
          .campos = {TextoConsultaSaldoGer("CONTROLE", 1, " "),
                     {.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Largeint, .caption = "Centro de Custo"},
                     {.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                     TextoConsultaSaldoGer("TIPO", 1, " "),
                     {.nome = "ID", .tipo = TipoCampo::Integer, .caption = "Id"},
                     {.nome = "TIPOCONTA", .tipo = TipoCampo::Smallint, .caption = "Tipo Conta"},
                     TextoConsultaSaldoGer("DESCRCONTA", 300, "Descrição"),
                     {.nome = "DATASALDO", .dicionario = "DICDATA"},
                     TextoConsultaSaldoGer("SALDOANTERIOR", 20, "Saldo Anterior"),
                     TextoConsultaSaldoGer("DEBITO", 20, "Débito"),
                     TextoConsultaSaldoGer("CREDITO", 20, "Crédito"),
                     TextoConsultaSaldoGer("MOVIMENTO", 20, "Movimento"),
                     TextoConsultaSaldoGer("SALDOATUAL", 20, "Saldo Atual"),
                     {.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
                     TextoConsultaSaldoGer("CLASSIFCONTA", 30, "Classif"),
                     TextoConsultaSaldoGer("APELIDOESTAB", 10, "Filial"),
                     {.nome = "SEQSALDO", .tipo = TipoCampo::Integer, .caption = "Seq"}},
          .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Saldos Gerenciais", .ordem = 170}},
};

enum ColunaGradeSaldoGer : std::size_t {
    kGsControle,
    kGsCentro,
    kGsConta,
    kGsTipo,
    kGsId,
    kGsTipoConta,
    kGsDescr,
    kGsData,
    kGsAnterior,
    kGsDebito,
    kGsCredito,
    kGsMovimento,
    kGsAtual,
    kGsEstab,
    kGsClassif,
    kGsApelido,
    kGsSeq,
    kGsTotal,
};

int InteiroConsultaSaldoGer(const std::string& texto, int padrao) {
    int valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : padrao;
}

bool VisivelConsultaSaldoGer(const std::string& nome) {
    return nome != "ID" && nome != "TIPOCONTA" && nome != "CODIGOESTAB" && nome != "CLASSIFCONTA" &&
           nome != "SEQSALDO";
}

// Two amounts equal: the engine's come at one scale, whose mantissas are compared in place; any other pair
// as Decimal compares them.
bool MesmoValor(const fw::Decimal& a, const fw::Decimal& b) {
    return a.Scale() == b.Scale() ? a.Mantissa() == b.Mantissa() : a == b;
}

// One row's amount texts: debit and credit in "#,##0.00"; the opening balance, movement and balance as
// "#,##0.00D;#,##0.00C" shows them (or "#,##0.00C;#,##0.00D" in a credit group): the plain text of the
// absolute value and the side's letter, a zero (or what rounds to it) with the group's own letter. Most
// rows repeat an amount (a one-sided movement, a balance equal to the movement), so each distinct amount
// of a row is formatted once, and a zero, the commonest amount, never: its texts are made once per format.
class TextosValoresSaldoGer {
public:
    // The texts of zero: plain, then with the debit and the credit letter.
    struct Zeros {
        const std::string& plano;
        const std::string& debito;
        const std::string& credito;
    };

    // The debit's and the credit's texts are made where they are kept, not moved there.
    TextosValoresSaldoGer(const fw::FormatoNumerico& formato, const Zeros& zeros, const SaldoArvoreGer& s,
                          bool credora)
        : formato_(formato), zeros_(zeros), s_(s), credora_(credora),
          creditoIgual_(MesmoValor(s.credito, s.debito)), debitoFeito_(Feito(s.debito)),
          creditoFeito_(creditoIgual_ ? std::string() : Feito(s.credito)),
          debito_(s.debito.IsZero() ? std::string_view(zeros_.plano) : debitoFeito_),
          credito_(creditoIgual_        ? debito_
                   : s.credito.IsZero() ? std::string_view(zeros_.plano)
                                        : creditoFeito_) {}

    std::string_view Debito() const { return debito_; }
    std::string_view Credito() const { return credito_; }
    // The natured text of `v`; one that is not zero's is made in `saida`.
    std::string_view Natureza(const fw::Decimal& v, std::string& saida) const {
        if (v.IsZero()) return Propria();
        const auto absoluto = v.Abs();
        // A zero debit or credit never equals a non-zero amount: its comparison is left out.
        const std::string_view plano = !s_.debito.IsZero() && MesmoValor(absoluto, s_.debito) ? debito_
                                       : !s_.credito.IsZero() && MesmoValor(absoluto, s_.credito)
                                           ? credito_
                                           : Plano(absoluto, saida);
        if (plano == zeros_.plano) return Propria();
        if (plano.data() != saida.data()) {
            saida.clear();
            saida.append(plano);
        }
        saida.push_back(v.Sign() > 0 ? (credora_ ? 'C' : 'D') : (credora_ ? 'D' : 'C'));
        return saida;
    }

private:
    const std::string& Propria() const { return credora_ ? zeros_.credito : zeros_.debito; }
    // The plain text of `v`, made in `feito` when it is not zero.
    std::string_view Plano(const fw::Decimal& v, std::string& feito) const {
        if (v.IsZero()) return zeros_.plano;
        feito = formato_.Formatar(v);
        return feito;
    }
    // The plain text of an amount that is not zero; nothing for zero, whose text is made once.
    std::string Feito(const fw::Decimal& v) const {
        return v.IsZero() ? std::string() : formato_.Formatar(v);
    }

    const fw::FormatoNumerico& formato_;
    const Zeros zeros_;
    const SaldoArvoreGer& s_;
    bool credora_;
    bool creditoIgual_; // the credit equals the debit: one text for both
    std::string debitoFeito_, creditoFeito_;
    std::string_view debito_, credito_;
};

// The walk reaches the rows in the tree's order, not the engine's, so each row's balances were a cache miss
// read by read: the next row's are asked for while this one is written.
void PrepararLeitura(const SaldoArvoreGer& s) {
    const auto* bytes = reinterpret_cast<const char*>(&s);
    for (std::size_t b = 0; b < sizeof s; b += 64)
        __builtin_prefetch(bytes + b);
}

} // namespace

TVornDPConsultaSaldoGer::TVornDPConsultaSaldoGer(fw::Sessao& sessao)
    : TnDMPowerParamGrid(sessao, kDeclConsultaSaldoGer) {
    SetDBGridReadOnly(true);
    SetDBGridOrdenar(false);
    for (auto& f : Resultado(kGradeConsultaSaldoGer).Fields())
        f.SetVisible(VisivelConsultaSaldoGer(f.Nome()));
    // The required one of the two selections follows the tree's structure.
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        if (!fw::MesmoTexto(item.Alias(), "pTipoMesclarPlano")) return;
        const bool centros = fw::Trim(item.GetAsString()) == "1";
        Param("pCodigoCentroCusto").SetRequerido(centros);
        Param("pContaCtb").SetRequerido(!centros);
    });
}

void TVornDPConsultaSaldoGer::DepoisConfigurar() {
    TnDMPowerParamGrid::DepoisConfigurar();
    AddAction("miExpandirItem", "Expandir Item", [this](fw::TnAction&) { ExpandirItem(); });
    AddAction("miEncolherItem", "Encolher Item", [this](fw::TnAction&) { EncolherItem(); });
    AddAction("miExpandirTodos", "Expandir Todos", [this](fw::TnAction&) { ExpandirTodos(); });
    AddAction("miEncolherTodos", "Encolher Todos", [this](fw::TnAction&) { EncolherTodos(); });
    auto& relatorio =
        AddAction("actExibirRelatorioSaldoGer", "Relatório", [this](fw::TnAction&) { ImprimirConsulta(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    for (const char* acao : {"miExpandirItem", "miEncolherItem"})
        PublicarAcaoResultado(acao);
}

// The natures of the nine groups of the tree's top chart; a company without that configuration is told so
// rather than shown balances of an undefined side.
void TVornDPConsultaSaldoGer::LerNaturezas(int estrutura) {
    const char* tabela = estrutura == 2 ? "CFGPLANOESPEC" : "CFGCENTROCUSTO";
    auto rs = GetSessao().GetConexao().ExecuteQuery(
        fmt::format("select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, "
                    "NATURGRUPO7, NATURGRUPO8, NATURGRUPO9 from {} where CODIGOEMPRESA = :pEmpresa",
                    tabela),
        {Variant(codigoEmpresa_)});
    if (rs->Eof())
        throw fw::ENError(estrutura == 2
                              ? "A empresa não tem a configuração do plano de contas (naturezas dos "
                                "grupos). Configure-a antes de consultar os saldos gerenciais."
                              : "A empresa não tem a configuração dos centros de custo (naturezas dos "
                                "grupos). Configure-a antes de consultar os saldos gerenciais.");
    for (std::size_t i = 0; i < naturezas_.size(); ++i)
        naturezas_[i] = rs->Field(i).IsNull() ? 0 : static_cast<int>(rs->Field(i).AsInt64());
}

std::vector<std::int64_t> TVornDPConsultaSaldoGer::CodigosTopo(int estrutura) {
    const bool centros = estrutura != 2;
    const char* alias = centros ? "pCodigoCentroCusto" : "pContaCtb";
    std::string filtro;
    try {
        filtro = fw::FilterInterval(centros ? "CODIGOCENTROCUSTO" : "CONTACTB",
                                    fw::Trim(Param(alias).GetAsString()), fw::TipoFiltro::Numerico, true);
    } catch (const fw::ENError& e) {
        throw fw::EnParam(alias, e.what());
    }
    auto rs = GetSessao().GetConexao().ExecuteQuery(
        (centros ? std::string("select CODIGOCENTROCUSTO from CENTROCUSTO where CODIGOEMPRESA = :pEmpresa")
                 : std::string("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pEmpresa")) +
            filtro,
        {Variant(codigoEmpresa_)});
    std::vector<std::int64_t> codigos;
    for (; !rs->Eof(); rs->Next())
        codigos.push_back(rs->Field(0).AsInt64());
    return codigos;
}

void TVornDPConsultaSaldoGer::ExecutarProcesso() {
    TnDMPowerParamGrid::ExecutarProcesso();
    auto& sessao = GetSessao();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    codigoEmpresa_ = InteiroConsultaSaldoGer(texto("pCodigoEmpresa"), 0);
    tipoCons_ = std::clamp(InteiroConsultaSaldoGer(texto("pTipoCons"), 0), 0, 2);
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();
    const int estrutura = InteiroConsultaSaldoGer(texto("pTipoMesclarPlano"), 1) == 2 ? 2 : 1;
    const bool impSaldoZero = texto("pImpSaldoZero") == "1";
    relacionarFiliais_ = texto("pRelacionarFiliais") == "1";
    if (inicio.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (fim.IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    sessao.ExigirEmpresa(codigoEmpresa_);
    LerNaturezas(estrutura);

    auto& grade = Resultado(kGradeConsultaSaldoGer);
    grade.EmptyDataSet();
    grade.LogChanges(false);
    grade.SetIndexFieldNames(relacionarFiliais_ ? "CODIGOESTAB;DATASALDO;ID;CLASSIFCONTA;TIPOCONTA"
                                                : "DATASALDO;ID;CLASSIFCONTA;TIPOCONTA;CODIGOESTAB");
    saldos_.reset();
    Progresso().Iniciar(0, "Buscando Saldos Gerenciais...");
    std::vector<SaldoArvoreGer> saldos;
    {
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>(kMotorConsultaSaldoGer, nullptr, kTagMotorConsultaSaldoGer);
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorConsultaSaldoGer, kTagMotorConsultaSaldoGer); }
        } destruir;
        motor.LimparParamsINI();
        motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(codigoEmpresa_)},
                             {"pCodigoEstab", texto("pCodigoEstab")},
                             {"pCodigoCentroCusto", texto("pCodigoCentroCusto")},
                             {"pClassifCentroCusto", ""},
                             {"pContaCtb", texto("pContaCtb")},
                             {"pClassifContaCtb", ""},
                             {"pCodigoMoeda", texto("pCodigoMoeda")},
                             {"pRelacionarEstab", relacionarFiliais_ ? "1" : "0"},
                             {"pTipoAgruparData", std::to_string(tipoCons_)},
                             {"pTipoMesclarPlano", std::to_string(estrutura)},
                             {"pConsiderarFiltroLctoCtb", "0"},
                             {"pListarContasMovimentoZero", "1"},
                             {"pTipoSaldoCtb", texto("pTipoSaldoCtb")},
                             {"pListarSinteticasSemAnaliticas", "0"}});
        motor.Param("pDataInicial").SetAsDate(inicio);
        motor.Param("pDataFinal").SetAsDate(fim);
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        const auto& fCentro = r.FieldByName("CODIGOCENTROCUSTO");
        const auto& fConta = r.FieldByName("CONTACTB");
        const auto& fId = r.FieldByName("ID");
        const auto& fTipo = r.FieldByName("TIPOCONTA");
        const auto& fClassif = r.FieldByName("CLASSIFCONTA");
        const auto& fDescr = r.FieldByName("DESCRCONTA");
        const auto& fEstab = r.FieldByName("CODIGOESTAB");
        const auto& fData = r.FieldByName("DATASALDO");
        const auto valor = [](const auto& f) {
            const auto v = f.Value();
            return v.IsNull() ? fw::Decimal() : v.AsDecimal();
        };
        const auto inteiro = [](const auto& f) {
            const auto v = f.Value();
            return v.IsNull() ? std::int64_t{0} : v.AsInt64();
        };
        const auto textoDe = [](const auto& f) {
            const auto v = f.Value();
            return v.IsNull() ? std::string() : v.AsString();
        };
        saldos.reserve(static_cast<std::size_t>(r.RecordCount()));
        for (r.First(); !r.Eof(); r.Next()) {
            const auto data = fData.Value();
            saldos.push_back({.centro = inteiro(fCentro),
                              .conta = inteiro(fConta),
                              .id = static_cast<int>(inteiro(fId)),
                              .tipo = static_cast<int>(inteiro(fTipo)),
                              .classif = textoDe(fClassif),
                              .descr = textoDe(fDescr),
                              .estab = static_cast<int>(inteiro(fEstab)),
                              .data = data.IsNull() ? fw::Data() : data.AsData(),
                              .anterior = valor(r.FieldByName("SALDOANTERIOR")),
                              .debito = valor(r.FieldByName("DEBITO")),
                              .credito = valor(r.FieldByName("CREDITO")),
                              .movimento = valor(r.FieldByName("MOVIMENTO")),
                              .atual = valor(r.FieldByName("SALDOATUAL"))});
        }
    }
    saldos_.emplace(std::move(saldos), estrutura, !impSaldoZero);

    apelidos_.clear();
    auto rs = sessao.GetConexao().ExecuteQuery(
        "select CODIGOESTAB, APELIDOESTAB from ESTAB where CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(codigoEmpresa_)});
    for (; !rs->Eof(); rs->Next())
        if (!rs->Field(1).IsNull())
            apelidos_.emplace(static_cast<int>(rs->Field(0).AsInt64()), rs->Field(1).AsString());

    std::vector<std::pair<std::size_t, bool>> topo;
    for (const auto codigo : CodigosTopo(estrutura))
        for (const auto i : saldos_->Topo(codigo))
            topo.emplace_back(i, true);
    Acrescentar(topo, false);
    if (fw::EhHttp()) ExpandirTodos();
    grade.First();
}

void TVornDPConsultaSaldoGer::PreencherLinha(std::size_t i, bool topo, bool aberta, fw::LinhaAcrescida& linha,
                                             TextosLinha& textos) const {
    const auto& s = (*saldos_)[i];
    const int grupo =
        !s.classif.empty() && s.classif[0] >= '1' && s.classif[0] <= '9' ? s.classif[0] - '0' : 1;
    const bool credora = naturezas_[static_cast<std::size_t>(grupo - 1)] == -1;
    const bool outroZero = saldos_->OutroCodigo(s) == 0;
    // A node comes closed, a top one too: the mark tells what is on display, so opening the whole tree
    // (the browser's view) reaches under every node.
    const bool no = s.tipo == 1 || (s.tipo == 2 && (topo || outroZero));
    linha.SetTexto(kGsControle, no ? (aberta ? "-" : "+") : "");
    if (s.centro != 0) linha.SetInteiro(kGsCentro, s.centro);
    if (s.conta != 0) linha.SetInteiro(kGsConta, s.conta);
    if (s.tipo == 1) linha.SetTexto(kGsTipo, "S");
    linha.SetInteiro(kGsId, s.id);
    linha.SetInteiro(kGsTipoConta, s.tipo);
    // The description as shown, "<classification>   <name>", copied into the kept buffer, whose room stays
    // from row to row.
    auto& descricao = textos.descricao;
    descricao.resize(s.classif.size() + 3 + s.descr.size());
    std::memcpy(descricao.data(), s.classif.data(), s.classif.size());
    std::memcpy(descricao.data() + s.classif.size(), "   ", 3);
    std::memcpy(descricao.data() + s.classif.size() + 3, s.descr.data(), s.descr.size());
    linha.SetTexto(kGsDescr, descricao);
    linha.SetData(kGsData, tipoCons_ == kMensalConsultaSaldoGer ? s.data.UltimoDiaMes() : s.data);
    const TextosValoresSaldoGer valores(formatoValor_, {zeroValor_, zeroDebito_, zeroCredito_}, s, credora);
    auto& natureza = textos.natureza;
    linha.SetTexto(kGsAnterior, valores.Natureza(s.anterior, natureza));
    linha.SetTexto(kGsDebito, valores.Debito());
    linha.SetTexto(kGsCredito, valores.Credito());
    const auto movimento = valores.Natureza(s.movimento, natureza);
    linha.SetTexto(kGsMovimento, movimento);
    // A balance equal to the movement (nothing came before) shows the movement's text.
    linha.SetTexto(kGsAtual,
                   MesmoValor(s.atual, s.movimento) ? movimento : valores.Natureza(s.atual, natureza));
    linha.SetInteiro(kGsEstab, s.estab);
    linha.SetTexto(kGsClassif, s.classif);
    if (const auto it = apelidos_.find(s.estab); it != apelidos_.end())
        linha.SetTexto(kGsApelido, it->second);
    linha.SetInteiro(kGsSeq, static_cast<std::int64_t>(i));
}

// Rows enter the grid at once, each value straight into its column; the grid's index places each under its
// node. `abertas`: every node among them is shown open.
void TVornDPConsultaSaldoGer::Acrescentar(const std::vector<std::pair<std::size_t, bool>>& linhas,
                                          bool abertas) {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    TextosLinha textos;
    grade.AcrescentarLinhasTipadas([&](std::size_t n, fw::LinhaAcrescida& linha) {
        if (n >= linhas.size()) return false;
        PreencherLinha(linhas[n].first, linhas[n].second, abertas, linha, textos);
        return true;
    });
}

std::optional<std::size_t> TVornDPConsultaSaldoGer::SaldoDaLinha() {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    if (!saldos_ || !grade.Active() || grade.IsEmpty() || grade.FieldByName("SEQSALDO").IsNull()) return {};
    const auto i = static_cast<std::size_t>(grade.FieldByName("SEQSALDO").AsInt64());
    if (i >= saldos_->Tamanho()) return {};
    return i;
}

void TVornDPConsultaSaldoGer::ExpandirItem() {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    const auto i = SaldoDaLinha();
    if (!i || grade.FieldByName("CONTROLE").AsString() != "+") return;
    const auto posicao = grade.GetBookmark();
    grade.Edit();
    grade.FieldByName("CONTROLE").SetValue(Variant(std::string("-")));
    grade.Post();
    std::vector<std::pair<std::size_t, bool>> filhos;
    for (const auto f : saldos_->Filhos(*i))
        filhos.emplace_back(f, false);
    grade.DisableControls();
    Acrescentar(filhos, false);
    grade.GotoBookmark(posicao);
    grade.EnableControls();
}

// Every displayed row of the node's date and establishment beneath it goes: under a synthetic node those
// one or more levels below its classification ("1.1" does not take "1.10"), under an analytic node those of
// its group.
void TVornDPConsultaSaldoGer::ExcluirAbaixo(const std::string& classif, int tipo, int id, int estab,
                                            fw::Data data) {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    const auto prefixo = fw::MaiusculaASCII(classif) + ".";
    for (grade.Last(); !grade.Bof() && !grade.IsEmpty();) {
        const auto c = fw::MaiusculaASCII(grade.FieldByName("CLASSIFCONTA").AsString());
        const bool mesmoLugar = grade.FieldByName("CODIGOESTAB").AsInt64() == estab &&
                                grade.FieldByName("DATASALDO").AsData() == data;
        const bool abaixo = tipo == 1
                                ? c.starts_with(prefixo)
                                : grade.FieldByName("ID").AsInt64() == id && c != fw::MaiusculaASCII(classif);
        if (mesmoLugar && abaixo) {
            const bool ultima = grade.RecNo() == grade.RecordCount();
            grade.Delete();
            if (ultima)
                grade.Last();
            else
                grade.Prior();
            continue;
        }
        grade.Prior();
    }
}

void TVornDPConsultaSaldoGer::EncolherItem() {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    const auto i = SaldoDaLinha();
    if (!i || grade.FieldByName("CONTROLE").AsString() != "-") return;
    const auto posicao = grade.GetBookmark();
    grade.Edit();
    grade.FieldByName("CONTROLE").SetValue(Variant(std::string("+")));
    grade.Post();
    grade.DisableControls();
    const auto& s = (*saldos_)[*i];
    ExcluirAbaixo(s.classif, s.tipo, s.id, s.estab, grade.FieldByName("DATASALDO").AsData());
    grade.GotoBookmark(posicao);
    grade.EnableControls();
}

// One pass: from every closed node on display, its whole subtree is gathered through the index, and the
// rows enter the grid at once, every node among them open.
void TVornDPConsultaSaldoGer::ExpandirTodos() {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    if (!saldos_ || !grade.Active()) return;
    Progresso().Iniciar(0, "Expandir todos...");
    grade.DisableControls();
    std::vector<std::size_t> fechados;
    std::vector<fw::Bookmark> fechadas;
    auto& controle = grade.FieldByName("CONTROLE");
    const auto& seq = grade.FieldByName("SEQSALDO");
    for (grade.First(); !grade.Eof(); grade.Next())
        if (controle.AsString() == "+") {
            fechadas.push_back(grade.GetBookmark());
            fechados.push_back(static_cast<std::size_t>(seq.AsInt64()));
        }
    auto* campoControle = &controle;
    grade.GravarNaBase(fechadas.size(), std::span<fw::TnField* const>(&campoControle, 1),
                       [&](std::size_t n, std::span<Variant> v) {
                           v[0] = Variant(std::string("-"));
                           return fechadas[n];
                       });
    // Each closed node's subtree in pre-order, the nodes in display order: the rows come nearly in the
    // grid's order, which the grid then merges rather than sorts. Each row is written as the walk reaches
    // it, while its node's children just read are at hand.
    std::vector<std::size_t> pilha;
    std::size_t proximaRaiz = 0;
    const auto empilharFilhos = [&](std::size_t i) {
        const auto filhos = saldos_->Filhos(i);
        pilha.insert(pilha.end(), filhos.rbegin(), filhos.rend());
    };
    TextosLinha textos;
    grade.AcrescentarLinhasTipadas([&](std::size_t, fw::LinhaAcrescida& linha) {
        while (pilha.empty() && proximaRaiz < fechados.size())
            empilharFilhos(fechados[proximaRaiz++]);
        if (pilha.empty()) return false;
        const auto i = pilha.back();
        pilha.pop_back();
        empilharFilhos(i);
        if (!pilha.empty()) PrepararLeitura((*saldos_)[pilha.back()]);
        PreencherLinha(i, false, true, linha, textos);
        return true;
    });
    grade.First();
    grade.EnableControls();
}

void TVornDPConsultaSaldoGer::EncolherTodos() {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    if (!saldos_ || !grade.Active()) return;
    Progresso().Iniciar(0, "Encolhendo todos...");
    grade.DisableControls();
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("CONTROLE").AsString() == "-") EncolherItem();
    grade.First();
    grade.EnableControls();
}

void TVornDPConsultaSaldoGer::ImprimirConsulta() {
    auto& grade = Resultado(kGradeConsultaSaldoGer);
    if (!saldos_ || !grade.Active() || grade.IsEmpty()) return;
    const fw::PosicaoPreservada posicao(grade);
    try {
        // The engine's rows on display, as numbers, in display order.
        auto relatorio = std::make_unique<fw::TnClientDataSet>();
        for (const auto& [nome, tipo] :
             std::vector<std::pair<const char*, TipoCampo>>{{"CODIGOCENTROCUSTO", TipoCampo::Largeint},
                                                            {"CONTACTB", TipoCampo::Largeint},
                                                            {"ID", TipoCampo::Integer},
                                                            {"CLASSIFCONTA", TipoCampo::String},
                                                            {"TIPOCONTA", TipoCampo::Smallint},
                                                            {"DESCRCONTA", TipoCampo::String},
                                                            {"CODIGOESTAB", TipoCampo::Smallint},
                                                            {"DATASALDO", TipoCampo::Date},
                                                            {"SALDOANTERIOR", TipoCampo::FMTBcd},
                                                            {"DEBITO", TipoCampo::FMTBcd},
                                                            {"CREDITO", TipoCampo::FMTBcd},
                                                            {"MOVIMENTO", TipoCampo::FMTBcd},
                                                            {"SALDOATUAL", TipoCampo::FMTBcd}})
            relatorio->AddField(nome, tipo,
                                tipo == TipoCampo::String ? 300 : (tipo == TipoCampo::FMTBcd ? 18 : 0),
                                tipo == TipoCampo::FMTBcd ? 2 : -1);
        relatorio->CreateDataSet();
        std::vector<std::size_t> linhas;
        for (grade.First(); !grade.Eof(); grade.Next())
            linhas.push_back(static_cast<std::size_t>(grade.FieldByName("SEQSALDO").AsInt64()));
        relatorio->AcrescentarLinhas(linhas.size(), [&](std::size_t n, std::vector<Variant>& v) {
            const auto& s = (*saldos_)[linhas[n]];
            v = {Variant(static_cast<long long>(s.centro)),
                 Variant(static_cast<long long>(s.conta)),
                 Variant(s.id),
                 Variant(s.classif),
                 Variant(s.tipo),
                 Variant(s.descr),
                 Variant(s.estab),
                 Variant(s.data),
                 Variant(s.anterior),
                 Variant(s.debito),
                 Variant(s.credito),
                 Variant(s.movimento),
                 Variant(s.atual)};
        });
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConsultaSaldoGer.ModoImpressao");
        if (modo != 0 && modo != 1) return;
        fw::ReferenciaRelatorio referencia(GetSessao(), *relatorio);
        fw::ParesRelatorio pares{{"pEstrutura", Param("pTipoMesclarPlano").GetAsString()}};
        for (const char* alias :
             {"pCodigoEmpresa", "pCodigoEstab", "pCodigoCentroCusto", "pContaCtb", "pDataInicial",
              "pDataFinal", "pTipoCons", "pCodigoMoeda", "pImpSaldoZero", "pRelacionarFiliais"})
            pares.emplace_back(alias, Param(alias).GetAsString());
        pares.emplace_back("pClientRefer", referencia.Texto());
        fw::ShowReport(GetSessao(), "VornRRSaldoGer", pares);
    } catch (const fw::EPerguntaSemResposta&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") + e.what());
    }
}

static const fw::RegistrarClasse<TVornDPConsultaSaldoGer> regDPConsultaSaldoGer{
    kClasseConsultaSaldoGer, "TnDMPowerParamGrid",
    fw::AcoesDoProcesso(kDeclConsultaSaldoGer, kClasseConsultaSaldoGer)};

} // namespace vorn
