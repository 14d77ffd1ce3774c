#include "core/rural_cash_book/VornDPConsultaLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/VornSaldoFinalLCDPR_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPConsultaLCDPR{
    .caption = "Consulta",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true},
         {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true},
         {.alias = "pConsolidarSaldoQ100",
          .caption = "Consolidar Saldos do Q100",
          .hint = "Selecionando SIM, os saldos finais do Q100 serão consolidados entre todos os imóveis. "
                  "Selecionando NÃO, os saldos serão separados por imóvel",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pCodigoImovel",
          .dicionario = "CODIGOIMOVELRURAL",
          .regras = {.habilitado = "IGUAL ( PCONSOLIDARSALDOQ100, 0)",
                     .limpar = "IGUAL ( PCONSOLIDARSALDOQ100, 1)"}}},
    .resultados =
        {{.nome = TVornDPConsultaLCDPR::kResultado,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Integer, .caption = "Empresa"},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Integer, .caption = "Filial"},
               {.nome = "DATALCTOCTB", .tipo = fw::TipoCampo::Date, .caption = "Data"},
               {.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL"},
               {.nome = "NOMEIMOVEL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 100,
                .caption = "Nome do Imóvel"},
               {.nome = "CODIGOCONTABANCARIA", .tipo = fw::TipoCampo::Integer, .caption = "Conta Bancária"},
               {.nome = "NOMEBANCO", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "TIPODOCUMENTO", .tipo = fw::TipoCampo::Integer, .caption = "Tipo Documento"},
               {.nome = "HISTORICO", .tipo = fw::TipoCampo::String, .tamanho = 300, .caption = "Histórico"},
               {.nome = "CODIGOPESSOA", .tipo = fw::TipoCampo::Integer, .caption = "Participante"},
               {.nome = "NOMEPESSOA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 100,
                .caption = "Razão Social"},
               {.nome = "TIPOLANCAMENTO", .tipo = fw::TipoCampo::Integer, .caption = "Tipo Lançamento"},
               fw::CampoValorResultado("VALORENTRADA", "Valor da Entrada"),
               fw::CampoValorResultado("VALORSAIDA", "Valor da Saída"),
               {.nome = "SALDO", .tipo = fw::TipoCampo::String, .tamanho = 20, .caption = "Saldo Final"}},
          .totaisGrade = true}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Produtor Rural\\20 Consultas",
               .caption = "Livro Caixa Rural",
               .ordem = 20,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
};

} // namespace

TVornDPConsultaLCDPR::TVornDPConsultaLCDPR(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPConsultaLCDPR) {}

void TVornDPConsultaLCDPR::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (Param("pDataFinal").GetAsDate() < Param("pDataInicial").GetAsDate())
        throw fw::EnField("pDataFinal", "A data final não pode ser anterior à data inicial.");
}

// One pass over the ordered rows; each property's balance lives in the calculator's map.
void TVornDPConsultaLCDPR::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto empresa = Param("pCodigoEmpresa").GetAsInt64();
    GetSessao().ExigirEmpresa(empresa);
    const bool consolidar = Param("pConsolidarSaldoQ100").GetAsBool();
    std::string sql =
        "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, L.DATALCTOCTB, Q.CODIGOIMOVEL, Q.CODIGOCONTABANCARIA, "
        "B.NOMEBANCO, Q.TIPODOCUMENTO, L.CODIGOHISTCTB, L.COMPLHIST, Q.CODIGOPESSOA, P.NOMEPESSOA, "
        "Q.TIPOLANCAMENTO, L.VALORLCTOCTB, I.NOMEIMOVEL FROM LCTOCTBQ100 Q JOIN LCTOCTB L ON L.CODIGOEMPRESA "
        "= "
        "Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = Q.CHAVELCTOCTB LEFT JOIN CONTABANCARIA C ON "
        "C.CODIGOCONTABANCARIA = "
        "Q.CODIGOCONTABANCARIA LEFT JOIN BANCO B ON B.CODIGOBANCO = C.CODIGOBANCO LEFT JOIN IMOVEL I ON "
        "I.CODIGOIMOVEL = Q.CODIGOIMOVEL LEFT JOIN PESSOA P ON P.CODIGOPESSOA = Q.CODIGOPESSOA WHERE "
        "L.CODIGOEMPRESA = :pEmpresa AND L.CODIGOESTAB = :pEstab AND L.DATALCTOCTB BETWEEN :pInicio AND "
        ":pFim";
    fw::Valores valores{fw::Variant(empresa), fw::Variant(Param("pCodigoEstab").GetAsInt64()),
                        fw::Variant(Param("pDataInicial").GetAsDate()),
                        fw::Variant(Param("pDataFinal").GetAsDate())};
    const auto imovelTexto = fw::Trim(Param("pCodigoImovel").GetAsString());
    if (!consolidar && !imovelTexto.empty() && Param("pCodigoImovel").GetAsInt64() >= 1) {
        sql += " AND Q.CODIGOIMOVEL = :pImovel";
        valores.push_back(fw::Variant(Param("pCodigoImovel").GetAsInt64()));
    }
    // Rows of one date keep the entries' order, the same on every database.
    sql += " ORDER BY L.DATALCTOCTB, L.CHAVELCTOCTB";
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql, valores);
    TSaldoFinalLCDPR saldo;
    saldo.SetConsolidar(consolidar);
    auto& ds = Resultado(kResultado);
    ds.EmptyDataSet();
    const auto texto = [](const fw::Variant& v) { return v.IsNull() ? std::string() : v.AsString(); };
    for (const auto& l : rs->Linhas()) {
        const auto tipo = l[11].IsNull() ? 0 : l[11].AsInt64();
        const auto valor = l[12].IsNull() ? fw::Decimal() : l[12].AsDecimal();
        const auto imovel = l[3].IsNull() ? 0 : l[3].AsInt64();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(l[0]);
        ds.FieldByName("CODIGOESTAB").SetValue(l[1]);
        ds.FieldByName("DATALCTOCTB").SetValue(l[2]);
        ds.FieldByName("CODIGOIMOVEL").SetValue(l[3]);
        if (!l[4].IsNull() && l[4].AsInt64() != 0) ds.FieldByName("CODIGOCONTABANCARIA").SetValue(l[4]);
        ds.FieldByName("NOMEBANCO").SetValue(fw::Variant(texto(l[5])));
        ds.FieldByName("TIPODOCUMENTO").SetValue(l[6]);
        // An entry without history code shows its complement alone.
        ds.FieldByName("HISTORICO")
            .SetValue(fw::Variant(l[7].IsNull() ? texto(l[8]) : texto(l[7]) + " - " + texto(l[8])));
        ds.FieldByName("CODIGOPESSOA").SetValue(l[9]);
        ds.FieldByName("NOMEPESSOA").SetValue(fw::Variant(texto(l[10])));
        ds.FieldByName("TIPOLANCAMENTO").SetValue(l[11]);
        ds.FieldByName("NOMEIMOVEL").SetValue(fw::Variant(texto(l[13])));
        ds.FieldByName("VALORENTRADA").SetValue(fw::Variant(TSaldoFinalLCDPR::ValorEntrada(tipo, valor)));
        ds.FieldByName("VALORSAIDA").SetValue(fw::Variant(TSaldoFinalLCDPR::ValorSaida(tipo, valor)));
        ds.FieldByName("SALDO").SetValue(
            fw::Variant(FormatarSaldoLCDPR(saldo.Movimentar(imovel, tipo, valor))));
        ds.Post();
    }
    ds.First();
}

static const fw::RegistrarClasse<TVornDPConsultaLCDPR> regDPConsultaLCDPR{
    "TVornDPConsultaLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaLCDPR, "TVornDPConsultaLCDPR")};

} // namespace vorn
