#include "core/rural_cash_book/VornDPConsultaLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/VornSaldoFinalLCDPR_U.h"
#include "framework/base/Texto.h"
#include "framework/data/LinhaAcrescida.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/RotinasSQL.h"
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

// The query's columns, in the order it selects them.
enum ColunaLivro : std::size_t {
    cEmpresa,
    cEstab,
    cData,
    cImovel,
    cContaBancaria,
    cNomeBanco,
    cTipoDocumento,
    cHistorico,
    cComplemento,
    cPessoa,
    cNomePessoa,
    cTipoLancamento,
    cValor,
    cNomeImovel
};

// Turns the open query's rows into the result's, with the running balance: each value read from the cursor
// and written by a typed bulk append straight into its field's column (no row set, no row of values).
class LeitorLivro {
public:
    // Every row is of the company and establishment the query filters by: their values are the filters'.
    LeitorLivro(fw::Comando& cursor, const std::map<std::string, std::size_t>& posicoes, bool consolidar,
                std::int64_t empresa, std::int64_t estab)
        : cursor_(cursor), empresa_(empresa), estab_(estab) {
        const auto em = [&posicoes](const char* campo) { return posicoes.at(campo); };
        p_ = {.empresa = em("CODIGOEMPRESA"),
              .estab = em("CODIGOESTAB"),
              .data = em("DATALCTOCTB"),
              .imovel = em("CODIGOIMOVEL"),
              .nomeImovel = em("NOMEIMOVEL"),
              .conta = em("CODIGOCONTABANCARIA"),
              .banco = em("NOMEBANCO"),
              .tipoDocumento = em("TIPODOCUMENTO"),
              .historico = em("HISTORICO"),
              .pessoa = em("CODIGOPESSOA"),
              .nomePessoa = em("NOMEPESSOA"),
              .tipoLancamento = em("TIPOLANCAMENTO"),
              .entrada = em("VALORENTRADA"),
              .saida = em("VALORSAIDA"),
              .saldo = em("SALDO")};
        saldo_.SetConsolidar(consolidar);
    }

    // The cursor's current row, each value written straight into its column. Each column is read once, the
    // integers and texts by their typed getters; a text column's null gives an empty text.
    void LerLinha(fw::LinhaAcrescida& linha) {
        const auto& c = cursor_;
        const auto tipo = c.GetInt64(cTipoLancamento);
        // Read as its column's scale gives it: the running balance sums it as it is.
        const auto valorLcto = c.Valor(cValor);
        const auto valor = valorLcto.IsNull() ? fw::Decimal() : valorLcto.AsDecimal();
        const auto codigoImovel = c.GetInt64(cImovel);
        linha.SetInteiro(p_.empresa, empresa_);
        linha.SetInteiro(p_.estab, estab_);
        linha.SetValor(p_.data, c.Valor(cData));
        Inteiro(linha, p_.imovel, cImovel, codigoImovel);
        linha.SetTexto(p_.nomeImovel, c.GetTexto(cNomeImovel));
        if (const auto conta = c.GetInt64(cContaBancaria); conta != 0) linha.SetInteiro(p_.conta, conta);
        linha.SetTexto(p_.banco, c.GetTexto(cNomeBanco));
        Inteiro(linha, p_.tipoDocumento, cTipoDocumento, c.GetInt64(cTipoDocumento));
        linha.SetTexto(p_.historico, Historico(c.Valor(cHistorico)));
        Inteiro(linha, p_.pessoa, cPessoa, c.GetInt64(cPessoa));
        linha.SetTexto(p_.nomePessoa, c.GetTexto(cNomePessoa));
        Inteiro(linha, p_.tipoLancamento, cTipoLancamento, tipo);
        linha.SetDecimal(p_.entrada, TSaldoFinalLCDPR::ValorEntrada(tipo, valor));
        linha.SetDecimal(p_.saida, TSaldoFinalLCDPR::ValorSaida(tipo, valor));
        linha.SetTexto(p_.saldo, FormatarSaldoLCDPR(saldo_.Movimentar(codigoImovel, tipo, valor)));
    }

private:
    // An integer column's value, left null when the row has none (its getter reads a null as 0).
    void Inteiro(fw::LinhaAcrescida& linha, std::size_t pos, ColunaLivro coluna, std::int64_t valor) const {
        if (valor != 0 || !cursor_.IsNull(coluna)) linha.SetInteiro(pos, valor);
    }

    // "<code> - <complement>", built in one text; an entry without history code shows its complement alone.
    std::string Historico(const fw::Variant& codigo) const {
        if (codigo.IsNull()) return cursor_.GetTexto(cComplemento);
        std::string texto = codigo.AsString();
        texto += " - ";
        texto += cursor_.GetTexto(cComplemento);
        return texto;
    }

    struct Posicoes {
        std::size_t empresa, estab, data, imovel, nomeImovel, conta, banco, tipoDocumento, historico, pessoa,
            nomePessoa, tipoLancamento, entrada, saida, saldo;
    };

    fw::Comando& cursor_;
    std::int64_t empresa_, estab_;
    Posicoes p_{};
    TSaldoFinalLCDPR saldo_;
};

// Every row in one bulk append as the cursor gives it, so no count is needed before.
void AcrescentarLivro(fw::TnClientDataSet& ds, fw::Comando& cursor, LeitorLivro& leitor) {
    ds.AcrescentarLinhasTipadas([&](std::size_t, fw::LinhaAcrescida& linha) {
        if (!cursor.Proximo()) return false;
        leitor.LerLinha(linha);
        return true;
    });
}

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
    const auto estab = Param("pCodigoEstab").GetAsInt64();
    fw::Valores valores{fw::Variant(empresa), fw::Variant(estab),
                        fw::Variant(Param("pDataInicial").GetAsDate()),
                        fw::Variant(Param("pDataFinal").GetAsDate())};
    const auto imovelTexto = fw::Trim(Param("pCodigoImovel").GetAsString());
    if (!consolidar && !imovelTexto.empty() && Param("pCodigoImovel").GetAsInt64() >= 1) {
        sql += " AND Q.CODIGOIMOVEL = :pImovel";
        valores.push_back(fw::Variant(Param("pCodigoImovel").GetAsInt64()));
    }
    // Rows of one date keep the entries' order, the same on every database.
    sql += " ORDER BY L.DATALCTOCTB, L.CHAVELCTOCTB";
    const auto cursor = fw::ExecutarSQLCursor(GetSessao().GetConexao(), sql, valores);
    auto& ds = Resultado(kResultado);
    ds.EmptyDataSet();
    // Built here and only read (nothing of it is ever applied): no change log to keep for each row.
    ds.LogChanges(false);
    LeitorLivro leitor(*cursor, fw::PosicoesDados(ds), consolidar, empresa, estab);
    try {
        AcrescentarLivro(ds, *cursor, leitor);
    } catch (...) {
        // A read that fails half-way leaves no partial book behind.
        ds.EmptyDataSet();
        throw;
    }
    cursor->Fechar();
    ds.First();
}

static const fw::RegistrarClasse<TVornDPConsultaLCDPR> regDPConsultaLCDPR{
    "TVornDPConsultaLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaLCDPR, "TVornDPConsultaLCDPR")};

} // namespace vorn
