#include "core/entry_utilities/consultations/VornDPConsultaConjLcto_U.h"

#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPConsultaConjLcto = "TVornDPConsultaConjLcto";
constexpr const char* kResultadoConsultaConjLcto = "nClientDataSet";
constexpr int kEstabTotalConsultaConjLcto = 9999;
constexpr const char* kOrigemZeramentoConsultaConjLcto = "ZZ";

fw::ItemParam InclusaoConsultaConjLcto(std::string alias, std::string dicionario, int posicao) {
    return {.alias = std::move(alias),
            .tipo = TipoItemParam::Inclusao,
            .dicionario = std::move(dicionario),
            .posicao = posicao};
}

fw::CampoResultado QuantidadeConsultaConjLcto(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::Integer,
            .caption = std::move(caption),
            .formato = "#,##0"};
}

fw::CampoResultado ValorConsultaConjLcto(std::string nome, std::string caption) {
    auto campo = fw::CampoValorResultado(std::move(nome), std::move(caption));
    campo.formato = "#,##0.00";
    return campo;
}

const fw::DeclaracaoProcesso kDeclDPConsultaConjLcto{
    .caption = "Consulta de Conjunto dos Lançamentos Contábeis",
    .itens = {InclusaoConsultaConjLcto("pCodigoEmpresa", "CODIGOEMPRESA", 0),
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 1},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 2},
              InclusaoConsultaConjLcto("pCodigoEstab", "CODIGOESTAB", 3),
              InclusaoConsultaConjLcto("pContaCtb", "CONTACTB", 4),
              InclusaoConsultaConjLcto("pCodigoHist", "CODIGOHISTCTB", 5),
              InclusaoConsultaConjLcto("pCodigoUsuario", "CODIGOUSUARIO", 6),
              InclusaoConsultaConjLcto("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB", 7),
              InclusaoConsultaConjLcto("pCodigoLoteCtb", "CODIGOLOTECTB", 8),
              {.alias = "pCodigoMoeda", .dicionario = "CODIGOMOEDA", .posicao = 9}},
    .resultados =
        {{.nome = kResultadoConsultaConjLcto,
          .campos = {{.nome = "CODIGOESTAB", .tipo = TipoCampo::Smallint, .caption = "Estab."},
                     {.nome = "APELIDOESTAB", .tipo = TipoCampo::String, .tamanho = 10, .caption = "Filial"},
                     QuantidadeConsultaConjLcto("QUANT", "Quantidade"),
                     QuantidadeConsultaConjLcto("QUANTDEB", "Quant. Débito"),
                     QuantidadeConsultaConjLcto("QUANTCRED", "Quant. Crédito"),
                     ValorConsultaConjLcto("VALORDEB", "Soma Débito"),
                     ValorConsultaConjLcto("VALORCRED", "Soma Crédito"),
                     ValorConsultaConjLcto("DIFERENCA", "Diferença"),
                     ValorConsultaConjLcto("TOTAL", "Total")},
          // The last row is the totals row.
          .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Conjunto dos Lançamentos Contábeis", .ordem = 70}},
};

int InteiroConsultaConjLcto(const std::string& texto) {
    int valor = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

struct LinhaConsultaConjLcto {
    std::int64_t quant = 0;
    std::int64_t quantDeb = 0;
    std::int64_t quantCred = 0;
    Decimal valorDeb;
    Decimal valorCred;
    Decimal total;
};

} // namespace

TVornDPConsultaConjLcto::TVornDPConsultaConjLcto(fw::Sessao& s)
    : TnDMPowerParamGrid(s, kDeclDPConsultaConjLcto) {
    SetDBGridReadOnly(true);
    SetDBGridOrdenar(false);
}

std::string TVornDPConsultaConjLcto::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPConsultaConjLcto::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    codigoEmpresa_ = InteiroConsultaConjLcto(texto("pCodigoEmpresa"));
    if (codigoEmpresa_ == 0) throw fw::EnParam("pCodigoEstab", "Empresa/Filial não selecionada!");
    codigoMoeda_ = std::max(InteiroConsultaConjLcto(texto("pCodigoMoeda")), 0);
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();
    if (inicio.IsNull()) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (fim.IsNull()) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    if (fim < inicio)
        throw fw::EnParam("pDataInicial", "A data inicial não pode ser maior que a data final!");
    gerarSaldoMoedaFuncional_ =
        codigoMoeda_ != 0 &&
        fw::ControleOpcaoMoedaFuncional(GetSessao())
            .TemFilialComOpcaoValida(codigoEmpresa_, codigoMoeda_, texto("pCodigoEstab"), inicio, fim);
}

bool TVornDPConsultaConjLcto::ConsultaZeramento() {
    if (!gerarSaldoMoedaFuncional_ || !fw::Trim(Param("pCodigoLoteCtb").GetAsString()).empty()) return false;
    const auto origens = fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString());
    if (origens.empty()) return true;
    for (const auto& origem : fw::StrToStrArray(origens, ";"))
        if (fw::MaiusculaASCII(fw::Trim(origem)) == kOrigemZeramentoConsultaConjLcto) return true;
    return false;
}

void TVornDPConsultaConjLcto::ExecutarProcesso() {
    TnDMPowerParamGrid::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    auto& resultado = Resultado(kResultadoConsultaConjLcto);
    resultado.EmptyDataSet();
    Progresso().Iniciar(0, "Buscando Lançamentos Contábeis...");
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();

    // The same condition for every select: the company and the dates bound, the code lists through the
    // interval builder (codes only).
    const auto condicao = [&](const char* colunaData, bool lancamentos) {
        const auto lista = [&](const char* coluna, const char* alias, fw::TipoFiltro tipo) {
            try {
                return fw::FilterInterval(coluna, fw::Trim(Param(alias).GetAsString()), tipo, true);
            } catch (const fw::ENError& e) {
                throw fw::EnParam(alias, e.what());
            }
        };
        std::string c =
            std::string("CODIGOEMPRESA = :pEmpresa and ") + colunaData + " between :pInicio and :pFim";
        c += lista("CODIGOESTAB", "pCodigoEstab", fw::TipoFiltro::Numerico);
        c += lista("CODIGOHISTCTB", "pCodigoHist", fw::TipoFiltro::Numerico);
        c += lista("CODIGOUSUARIO", "pCodigoUsuario", fw::TipoFiltro::Numerico);
        if (lancamentos) {
            c += lista("CODIGOORIGLCTOCTB", "pCodigoOrigLctoCtb", fw::TipoFiltro::Texto);
            c += lista("CODIGOLOTECTB", "pCodigoLoteCtb", fw::TipoFiltro::Numerico);
        }
        const auto contas = fw::Trim(Param("pContaCtb").GetAsString());
        if (!contas.empty()) {
            try {
                c += " and (" + fw::FilterInterval("CONTACTBDEB", contas) + " or " +
                     fw::FilterInterval("CONTACTBCRED", contas) + ")";
            } catch (const fw::ENError& e) {
                throw fw::EnParam("pContaCtb", e.what());
            }
        }
        return c;
    };
    const auto selects = [&](const std::string& tabela, const std::string& chave, const std::string& valor,
                             const std::string& onde, const std::string& naoZero) {
        std::string sql;
        for (const auto& [origem, lado] :
             {std::pair<const char*, const char*>{"'D'", " and CONTACTBDEB is not null"},
              {"'C'", " and CONTACTBCRED is not null"},
              {"'T'", ""}}) {
            if (!sql.empty()) sql += " union all ";
            sql += "select " + std::string(origem) + " ORIGEM, CODIGOESTAB, count(" + chave +
                   ") QUANT, sum(" + valor + ") VALOR from " + tabela + " where " + onde + lado + naoZero +
                   " group by CODIGOESTAB";
        }
        return sql;
    };
    const std::string v = gerarSaldoMoedaFuncional_ ? "VALORLCTOMOEDA" : "VALORLCTOCTB";
    auto sql = selects("LCTOCTB", "CHAVELCTOCTB", v, condicao("DATALCTOCTB", true), " and " + v + " <> 0");
    if (ConsultaZeramento())
        sql += " union all " + selects("ZERAMENTOCTBMOEDA", "CHAVEZERAMENTO", "VALORZERAMENTO",
                                       condicao("DATAZERAMENTO", false), "");
    const auto rs = con.ExecuteQuery(sql, {Variant(codigoEmpresa_), Variant(inicio), Variant(fim)});

    const bool converter = codigoMoeda_ != 0 && !gerarSaldoMoedaFuncional_;
    fw::ControleCotacao cotacao(con);
    std::map<int, LinhaConsultaConjLcto> porEstab;
    LinhaConsultaConjLcto total;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto origem = fw::Trim(rs->Valor(i, 0).AsString());
        const int estab = rs->Valor(i, 1).IsNull() ? 0 : rs->Valor(i, 1).AsInt();
        const auto quant = rs->Valor(i, 2).AsInt64();
        auto valor = rs->Valor(i, 3).IsNull() ? Decimal() : rs->Valor(i, 3).AsDecimal();
        // The sums convert at the rate of the period's last day.
        if (converter) valor = cotacao.ConverterValorEmMoeda(valor, fw::kMoedaNacional, codigoMoeda_, fim);
        auto& linha = porEstab[estab];
        if (origem == "D") {
            linha.quantDeb += quant;
            linha.valorDeb += valor;
            total.quantDeb += quant;
            total.valorDeb += valor;
        } else if (origem == "C") {
            linha.quantCred += quant;
            linha.valorCred += valor;
            total.quantCred += quant;
            total.valorCred += valor;
        } else {
            linha.quant += quant;
            linha.total += valor;
            total.quant += quant;
            total.total += valor;
        }
    }
    // The difference per establishment only where the company controls differences per establishment.
    const auto controle =
        con.ExecuteQuery("select CONTROLAFECHAM from CFGEMPRESACTB where CODIGOEMPRESA = :pEmpresa",
                         {Variant(codigoEmpresa_)});
    const bool porEstabelecimento =
        controle->RecordCount() != 0 && !controle->Valor(0, 0).IsNull() && controle->Valor(0, 0).AsInt() == 2;
    fw::TnApelidoEstab apelidos(con);
    const auto acrescentar = [&](int estab, const std::string& apelido, const LinhaConsultaConjLcto& l,
                                 bool diferenca) {
        resultado.Append();
        resultado.FieldByName("CODIGOESTAB").SetValue(Variant(estab));
        resultado.FieldByName("APELIDOESTAB").SetValue(Variant(apelido));
        resultado.FieldByName("QUANT").SetValue(Variant(l.quant));
        resultado.FieldByName("QUANTDEB").SetValue(Variant(l.quantDeb));
        resultado.FieldByName("QUANTCRED").SetValue(Variant(l.quantCred));
        resultado.FieldByName("VALORDEB").SetValue(Variant(l.valorDeb));
        resultado.FieldByName("VALORCRED").SetValue(Variant(l.valorCred));
        resultado.FieldByName("DIFERENCA")
            .SetValue(Variant(
                diferenca ? fw::Arredondar(l.valorDeb - l.valorCred, 2, fw::ModoArredondamento::MeioAcima)
                          : Decimal()));
        resultado.FieldByName("TOTAL").SetValue(Variant(l.total));
        resultado.Post();
    };
    for (const auto& [estab, linha] : porEstab)
        acrescentar(estab, apelidos.Apelido(codigoEmpresa_, estab), linha, porEstabelecimento);
    acrescentar(kEstabTotalConsultaConjLcto, "Total", total, true);
    resultado.First();
}

static const fw::RegistrarClasse<TVornDPConsultaConjLcto> regDPConsultaConjLcto{
    kClasseDPConsultaConjLcto, "TnDMPowerParamGrid",
    fw::AcoesDoProcesso(kDeclDPConsultaConjLcto, kClasseDPConsultaConjLcto)};

} // namespace vorn
