// The statement formats read into one statement: values, OFX/OFC repair and vocabulary, CNAB layouts, and
// hostile files refused with a clear message.

#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "reconciliation/statement_engine/LeitorCnab.h"
#include "reconciliation/statement_engine/LeitorOfx.h"
#include "reconciliation/statement_engine/ValoresExtrato.h"
#include "reconciliation/statement_engine/tests/ArquivosExtratoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace vorn {
namespace {

using teste::Cnab;

std::string Valor(std::string_view t) {
    const auto v = LerValorExtrato(t);
    return v ? v->ToString() : "-";
}

TEST(ValoresExtrato, ValoresComSinalESeparadores) {
    const std::vector<std::pair<const char*, const char*>> casos{
        {"-10.50", "-10.50"},
        {"10,50", "10.50"},
        {"+3", "3"},
        {"1.234,56", "1234.56"},
        {"1,234.56", "1234.56"},
        {"-1.234.567,00", "-1234567.00"},
        {"1.234", "1.234"},
        {"1.234.567", "-"},
        {"12,34,56", "-"},
        {"12.34.56,00", "123456.00"},
        {"6000.000,00", "6000000.00"},
        {"-152541,14", "-152541.14"},
        {"-6.000.000,00", "-6000000.00"},
        {"1..234,00", "-"},
        {".234,00", "-"},
        {"1.,00", "-"},
        {"6000,000.00", "-"},
        {"abc", "-"},
        {"", "-"},
        {"1e5", "-"},
        {"--1", "-"},
        {"1.", "-"},
        {".5", "0.5"},
        {"-0.00", "0.00"},
        {" 7.25\r\n", "7.25"},
        {"1234567890123456.7", "1234567890123456.7"},
        {"1.123456789", "-"},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(Valor(texto), esperado) << texto;
}

TEST(ValoresExtrato, DatasComHoraEFuso) {
    const std::vector<std::pair<const char*, const char*>> casos{
        {"20260105", "05/01/2026"},
        {"20260105120000", "05/01/2026"},
        {"20260105120000.000", "05/01/2026"},
        // The bank's calendar day as written, whatever the offset: near midnight and at a month's end.
        {"20260105230000[-3:BRT]", "05/01/2026"},
        {"20260212223000[-3:BRT]", "12/02/2026"},
        {"20260131235959[-3:BRT]", "31/01/2026"},
        {"20261231220000[-3:BRT]", "31/12/2026"},
        {"20260301000000[-3:BRT]", "01/03/2026"},
        {"20260105010000[+3]", "05/01/2026"},
        {"20260105000000[-3:BRT]", "05/01/2026"},
        {"20260230", "-"},
        {"-20260105", "-"},
        {"2026010", "-"},
        {"20260105250000", "-"},
        {"20260105120000[-99:X]", "-"},
        {"20260105[abc]", "-"},
        {"20260105210000[-3.5]", "05/01/2026"},
        {"20260105200000[-3.5]", "05/01/2026"},
        {"20260105120000[14]", "05/01/2026"},
        {"20260105120000[+15]", "-"},
    };
    for (const auto& [texto, esperado] : casos) {
        const auto d = LerDataExtrato(texto);
        EXPECT_EQ(d ? d->ToString() : "-", esperado) << texto;
    }
}

TEST(ValoresExtrato, DocumentoFicaTexto) {
    const std::vector<std::pair<std::string, std::string>> casos{
        {"", "0"},
        {"0000", "0"},
        {"00012", "12"},
        {"A0012", "A0012"},
        {" 123 ", "123"},
        {"12345678901234567890", "12345678901234567890"},
        {std::string(35, '7'), std::string(30, '7')}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(DocumentoExtrato(texto), esperado) << texto;
}

TEST(LeitorOfx, Ofx1SgmlEmWindows1252) {
    const auto e = LerExtratoOfx(teste::Ofx1Sgml(), TipoArquivoExtrato::Ofx);
    EXPECT_EQ(e.banco, "341");
    EXPECT_EQ(e.agencia, "1234");
    EXPECT_EQ(e.conta, "123456");
    EXPECT_EQ(e.inicio.ToString(), "01/03/2026");
    EXPECT_EQ(e.fim.ToString(), "31/03/2026");
    EXPECT_EQ(e.dataSaldo.ToString(), "31/03/2026");
    ASSERT_TRUE(e.saldoFinal);
    EXPECT_EQ(e.saldoFinal->ToString(), "1089.50");
    ASSERT_EQ(e.linhas.size(), 3u);
    EXPECT_EQ(e.linhas[0].valor.ToString(), "-10.50");
    EXPECT_EQ(e.linhas[0].descricao, "Tarifa & Cia <pacote>");
    EXPECT_EQ(e.linhas[0].documento, "12");
    EXPECT_EQ(e.linhas[0].identificador, "A1");
    EXPECT_EQ(e.linhas[1].descricao, "Depósito em conta & poupança");
    EXPECT_EQ(e.linhas[1].identificador, "");
    EXPECT_EQ(e.linhas[1].valor.ToString(), "1200.00");
    EXPECT_EQ(e.linhas[1].data.ToString(), "06/03/2026");
    // Every element is read again per transaction: the third has no name and no document of its own.
    EXPECT_EQ(e.linhas[2].nome, "");
    EXPECT_EQ(e.linhas[2].documento, "0");
    EXPECT_EQ(e.linhas[0].nome, "Banco");
}

TEST(LeitorOfx, Ofx2XmlEmUtf8) {
    const auto e = LerExtratoOfx(teste::Ofx2Xml(), TipoArquivoExtrato::Ofx);
    EXPECT_EQ(e.banco, "237");
    EXPECT_EQ(e.conta, "98765");
    ASSERT_EQ(e.linhas.size(), 2u);
    EXPECT_EQ(e.linhas[0].descricao, "Pagamento água & luz");
    EXPECT_EQ(e.linhas[1].valor.ToString(), "250.00");
    // The available balance never stands for the ledger one.
    EXPECT_EQ(e.saldoFinal->ToString(), "740.00");
}

TEST(LeitorOfx, Ofc) {
    const auto e = LerExtratoOfx(teste::Ofc(), TipoArquivoExtrato::Ofc);
    EXPECT_EQ(e.banco, "1");
    EXPECT_EQ(e.conta, "55443");
    ASSERT_EQ(e.linhas.size(), 2u);
    EXPECT_EQ(e.linhas[0].valor.ToString(), "-35.00");
    EXPECT_EQ(e.linhas[1].documento, "77");
    EXPECT_EQ(e.saldoFinal->ToString(), "500.00");
}

// Transactions of one statement, each with its edge.
TEST(LeitorOfx, CasosDeTransacao) {
    struct Caso {
        const char* nome;
        std::string transacao;
        std::string banco;
        std::string esperado; // value|document|identifier|description, or the refusal's start
    };
    const std::vector<Caso> casos{
        {"FITID vazio", "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260305<TRNAMT>5.00<FITID>\n<MEMO>x</STMTTRN>",
         "1", "5.00|0||x"},
        {"MEMO sem fim e vazio", "<STMTTRN><DTPOSTED>20260305<TRNAMT>5.00<MEMO>\n<FITID>F</STMTTRN>", "1",
         "5.00|0|F|"},
        {"& escapado", "<STMTTRN><DTPOSTED>20260305<TRNAMT>1<MEMO>A &amp; B</STMTTRN>", "1", "1|0||A & B"},
        {"& solto", "<STMTTRN><DTPOSTED>20260305<TRNAMT>1<MEMO>A & B</STMTTRN>", "1", "1|0||A & B"},
        {"XML fechado", "<STMTTRN><DTPOSTED>20260305</DTPOSTED><TRNAMT>-2,5</TRNAMT><MEMO>M</MEMO></STMTTRN>",
         "1", "-2.5|0||M"},
        {"GENTRN", "<STMTTRN><GENTRN><DTPOSTED>20260305<TRNAMT>7</GENTRN><MEMO>G</STMTTRN>", "1", "7|0||G"},
        {"CHECKNUM com letra", "<STMTTRN><DTPOSTED>20260305<TRNAMT>1<CHECKNUM>0A12</STMTTRN>", "1",
         "1|0A12||"},
        {"273 DEBIT positivo", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260305<TRNAMT>9.90</STMTTRN>", "273",
         "-9.90|0||"},
        {"outro banco DEBIT positivo", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260305<TRNAMT>9.90</STMTTRN>", "1",
         "9.90|0||"},
        {"valor inválido", "<STMTTRN><DTPOSTED>20260305<TRNAMT>1.234.5</STMTTRN>", "1",
         "Extrato inválido: valor inválido \"1.234.5\" em <TRNAMT> da transação 1."},
        {"data inválida", "<STMTTRN><DTPOSTED>20261305<TRNAMT>1</STMTTRN>", "1",
         "Extrato inválido: data inválida \"20261305\" em <DTPOSTED> da transação 1."},
        {"data negativa", "<STMTTRN><DTPOSTED>-20260305<TRNAMT>1</STMTTRN>", "1",
         "Extrato inválido: data inválida"},
        {"sem valor", "<STMTTRN><DTPOSTED>20260305<MEMO>x</STMTTRN>", "1",
         "Extrato inválido: a transação 1 não tem valor"},
        {"transação aninhada",
         "<STMTTRN><DTPOSTED>20260305<TRNAMT>1<STMTTRN><DTPOSTED>20260305<TRNAMT>1</STMTTRN></STMTTRN>", "1",
         "Extrato inválido: transação dentro da transação"},
    };
    for (const auto& c : casos) {
        const auto texto = "<OFX><BANKACCTFROM><BANKID>" + c.banco +
                           "<ACCTID>1</BANKACCTFROM><BANKTRANLIST>" + c.transacao + "</BANKTRANLIST></OFX>";
        std::string obtido;
        try {
            const auto e = LerExtratoOfx(texto, TipoArquivoExtrato::Ofx);
            ASSERT_EQ(e.linhas.size(), 1u) << c.nome;
            const auto& l = e.linhas[0];
            obtido = l.valor.ToString() + "|" + l.documento + "|" + l.identificador + "|" + l.descricao;
            EXPECT_EQ(obtido, c.esperado) << c.nome;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.esperado, 0), 0u) << c.nome << ": " << e.what();
        }
    }
}

TEST(LeitorOfx, ArquivosHostisRecusados) {
    const auto ofx = teste::Ofx1Sgml();
    std::string binario = "OFXHEADER:100\n<OFX>";
    binario += std::string("\0\x01\x02", 3);
    std::string utf8Falso = teste::Ofx2Xml();
    utf8Falso.replace(utf8Falso.find("água"), 5, "\xe1gua");
    std::string aninhado = "<OFX>";
    for (int i = 0; i < 5000; ++i)
        aninhado += i % 2 ? "<A>" : "<B>";
    const std::vector<std::pair<std::string, std::string>> casos{
        {ofx.substr(0, ofx.size() / 2), "Extrato inválido: o arquivo termina antes de fechar a marca"},
        {binario, "Extrato inválido: o arquivo contém dados binários."},
        {utf8Falso, "Extrato inválido: o arquivo declara a codificação UTF-8"},
        {std::string(1 << 20, 'x'), "Extrato inválido: a marca <OFX> não foi encontrada"},
        {aninhado, "Extrato inválido: marcas aninhadas além do admissível."},
        {"<OFX></OFX><OFX>", "Extrato inválido: marca <OFX> depois do fim do extrato."},
        {"<OFX>texto solto<BANKID>1</OFX>", "Extrato inválido: texto fora de uma marca"},
        {"<OFX></STMTTRN></OFX>", "Extrato inválido: marca </STMTTRN> sem a abertura correspondente."},
        // A bank's answer of an error, as its server writes it when the download's session has expired.
        {"OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500"
         "<SEVERITY>ERROR<MESSAGE>Sessao expirada</STATUS><DTSERVER>20260331<LANGUAGE>POR</SONRS>"
         "</SIGNONMSGSRSV1></OFX>",
         "Extrato inválido: o arquivo é uma resposta de erro do banco (\"Sessao expirada\"), código 15500, "
         "sem "
         "extrato."},
    };
    for (const auto& [texto, esperado] : casos) {
        try {
            LerExtratoOfx(texto, TipoArquivoExtrato::Ofx);
            ADD_FAILURE() << "aceito: " << esperado;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(esperado, 0), 0u) << e.what();
        }
    }
}

TEST(LeitorCnab, Cnab240PorBanco) {
    struct Caso {
        int banco;
        TipoArquivoExtrato tipo;
        std::string documento;
        std::string descricao;
        int categoria;
    };
    const std::vector<Caso> casos{
        {748, TipoArquivoExtrato::Sicredi240, "DOC123", "TARIFA PACOTE", 105},
        {41, TipoArquivoExtrato::Banrisul240, "DOC123", "TARIFA PACOTE", 105},
        {237, TipoArquivoExtrato::Bradesco240, "DOC123", "TARIFA PACOTE COMPLEMENTO", 105},
        {27, TipoArquivoExtrato::Besc240, "DOC123", "TARIFA PACOTE COMPLEMENTO", 105},
        {341, TipoArquivoExtrato::Itau240, "654321", "TARIFA PACOTE", 105},
        {399, TipoArquivoExtrato::Hsbc240, "DOC123", "FA PACOTE", 105},
        {104, TipoArquivoExtrato::Cef240, "DOC123", "TARIFA PACOTE", 105},
    };
    for (const auto& c : casos) {
        const auto arquivo = teste::Cnab240(c.banco, "12345", "6");
        ASSERT_EQ(IdentificarLeiauteCnab(arquivo), c.tipo) << c.banco;
        const auto e = LerExtratoCnab(arquivo, c.tipo);
        EXPECT_EQ(e.banco, std::to_string(c.banco));
        EXPECT_EQ(e.conta, "000000012345");
        EXPECT_EQ(e.digitoConta, "6");
        EXPECT_EQ(e.agencia, "01234");
        // The first batch header gives the opening balance and its day.
        EXPECT_EQ(e.saldoInicial->ToString(), "1000.00") << c.banco;
        EXPECT_EQ(e.inicio.ToString(), "01/03/2026") << c.banco;
        EXPECT_EQ(e.fim.ToString(), "14/03/2026") << c.banco;
        const std::size_t esperadas = c.banco == 341 ? 2 : 3;
        ASSERT_EQ(e.linhas.size(), esperadas) << c.banco;
        EXPECT_EQ(e.linhas[0].valor.ToString(), "-12.34");
        EXPECT_EQ(e.linhas[0].descricao, c.descricao) << c.banco;
        EXPECT_EQ(e.linhas[0].documento, c.documento) << c.banco;
        EXPECT_EQ(e.linhas[0].categoria, c.categoria) << c.banco;
        EXPECT_EQ(e.linhas[0].identificador, "1051234");
        // A blank sign position is a positive amount.
        EXPECT_EQ(e.linhas[1].valor.ToString(), "500.00") << c.banco;
    }
}

TEST(LeitorCnab, Cnab200) {
    for (const auto& [banco, tipo, descricao] : std::vector<std::tuple<int, TipoArquivoExtrato, std::string>>{
             {237, TipoArquivoExtrato::Bradesco200, "PAGTO FORNECEDOR COMPLEMENTO"},
             {341, TipoArquivoExtrato::Itau200, "PAGTO FORNECEDOR"}}) {
        const auto arquivo = teste::Cnab200(banco);
        ASSERT_EQ(IdentificarLeiauteCnab(arquivo), tipo);
        const auto e = LerExtratoCnab(arquivo, tipo);
        EXPECT_EQ(e.conta, "0000054321");
        // The second line is the balance whatever it holds.
        EXPECT_EQ(e.saldoInicial->ToString(), "2000.00");
        ASSERT_EQ(e.linhas.size(), 2u);
        EXPECT_EQ(e.linhas[0].valor.ToString(), "-150.00");
        EXPECT_EQ(e.linhas[0].descricao, descricao);
        EXPECT_EQ(e.linhas[0].identificador, "000001");
        // The zero-amount line still widens the period.
        EXPECT_EQ(e.inicio.ToString(), "02/03/2026");
        EXPECT_EQ(e.fim.ToString(), "20/03/2026");
    }
}

// A 200-column statement must be whole: every record of 200 columns, opened by its header and closed by
// its trailer; anything else is refused naming the line.
TEST(LeitorCnab, Cnab200InteiroOuRecusado) {
    const auto arquivo = teste::Cnab200(237);
    const auto linha = [&](std::size_t n) {
        std::size_t inicio = 0;
        for (std::size_t i = 1; i < n; ++i)
            inicio = arquivo.find('\n', inicio) + 1;
        return inicio;
    };
    auto semHeader = arquivo;
    semHeader[0] = '1';
    auto dataRuim = arquivo;
    dataRuim.replace(dataRuim.find("05032026"), 8, "31022026");
    struct Caso {
        const char* nome;
        std::string texto;
        std::string esperado;
    };
    const std::vector<Caso> casos{
        {"cortado num registro", arquivo.substr(0, linha(4) + 90),
         "Extrato inválido: linha 4: o registro tem 90 posições, e não 200"},
        {"registro encurtado", arquivo.substr(0, linha(3) + 120) + "\r\n" + arquivo.substr(linha(4)),
         "Extrato inválido: linha 3: o registro tem 120 posições"},
        {"sem trailer", arquivo.substr(0, linha(6)),
         "Extrato inválido: linha 5: o arquivo termina sem o trailer de arquivo (registro \"9\" na coluna "
         "1)."},
        {"só o header", arquivo.substr(0, linha(2)),
         "Extrato inválido: linha 1: o arquivo termina sem o trailer"},
        {"sem header", semHeader, "Extrato inválido: linha 1: o arquivo não começa pelo header de arquivo"},
        {"depois do trailer", arquivo + arquivo.substr(linha(3), linha(4) - linha(3)),
         "Extrato inválido: linha 7: registro depois do trailer de arquivo."},
        {"data impossível", dataRuim,
         "Extrato inválido: linha 3: data inválida \"31022026\" (colunas 165 a 172)."},
        {"só header e trailer", arquivo.substr(0, linha(2)) + arquivo.substr(linha(6)),
         "Extrato inválido: linha 2: o arquivo não traz a linha do saldo."},
    };
    for (const auto& c : casos) {
        try {
            LerExtratoCnab(c.texto, IdentificarLeiauteCnab(c.texto));
            ADD_FAILURE() << "aceito: " << c.nome;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.esperado, 0), 0u) << c.nome << ": " << e.what();
        }
    }
}

// The bank's day as written, at the month's and the year's end; descriptions trimmed, in Windows-1252 or
// in UTF-8 (with or without its mark), column by character.
TEST(LeitorCnab, Cnab200ComoOsBancosEscrevem) {
    const auto cp1252 =
        teste::Cnab200Extrato(341, {{"31032026", 123456, 'D', "000001",
                                     "DOC CR\xc9"
                                     "DITO EM CONTA"},
                                    {"31122026", 600000000, 'C', "000002", "LUAN BERNARDO DUARTE "}});
    for (const auto& arquivo :
         {cp1252, fw::Cp1252ParaUtf8(cp1252), "\xEF\xBB\xBF" + fw::Cp1252ParaUtf8(cp1252)}) {
        const auto e = LerExtratoCnab(arquivo, IdentificarLeiauteCnab(arquivo));
        ASSERT_EQ(e.linhas.size(), 2u);
        std::vector<std::string> lidas;
        for (const auto& l : e.linhas)
            lidas.push_back(fmt::format("{}|{}|{}|{}", l.data.ToString(), l.valor.ToString(), l.identificador,
                                        l.descricao));
        EXPECT_EQ(lidas, (std::vector<std::string>{"31/03/2026|-1234.56|000001|DOC CRÉDITO EM CONTA",
                                                   "31/12/2026|6000000.00|000002|LUAN BERNARDO DUARTE"}));
        EXPECT_EQ(e.inicio.ToString(), "31/03/2026");
        EXPECT_EQ(e.fim.ToString(), "31/12/2026");
    }
}

TEST(LeitorCnab, ArquivosRecusados) {
    auto dataRuim = teste::Cnab240(237, "12345", "6");
    dataRuim.replace(dataRuim.find("05032026"), 8, "32032026");
    auto valorRuim = teste::Cnab240(237, "12345", "6");
    valorRuim.replace(valorRuim.find("000000000000001234D"), 18, "0000000000000012X4");
    const std::vector<std::pair<std::string, std::string>> casos{
        {std::string(239, '0') + "\r\n", "Tipo de arquivo informado não é suportado ou é inválido"},
        {teste::Cnab240(1, "12345", "6"),
         "Arquivo 240: Banco número 001 constante no arquivo não é suportado."},
        {dataRuim, "Extrato inválido: linha 3: data inválida \"32032026\""},
        {valorRuim, "Extrato inválido: linha 3: valor inválido"},
        {std::string(50 << 20, '1'), "Tipo de arquivo informado não é suportado ou é inválido"},
        {std::string(200, ' '), "Extrato inválido: linha 1: número do banco inválido"},
    };
    for (const auto& [texto, esperado] : casos) {
        try {
            LerExtratoCnab(texto, IdentificarLeiauteCnab(texto));
            ADD_FAILURE() << "aceito: " << esperado;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(esperado, 0), 0u) << e.what();
        }
    }
}

TEST(LeitorCnab, ItauSoDpv) {
    const auto e = LerExtratoCnab(teste::Cnab240(341, "12345", "6"), TipoArquivoExtrato::Itau240);
    for (const auto& l : e.linhas)
        EXPECT_NE(l.valor.ToString(), "77.00");
    EXPECT_EQ(e.passadas, (std::map<std::string, std::size_t>{{"", 1}}));
}

// Itaú's lines of another nature are left out and counted by it; the other banks read every line.
TEST(LeitorCnab, NaturezasForaDoDisponivelContadas) {
    const std::vector<teste::DetalheCnab240> detalhes{
        {"05032026", 1234, 'D', "105", "TARIFA", "DOC1"},
        {"06032026", 5000, 'C', "201", "BLOQUEADO", "DOC2", "SSR"},
        {"07032026", 6000, 'C', "201", "VINCULADO", "DOC3", "SCR"},
        {"08032026", 7000, 'C', "201", "VINCULADO 2", "DOC4", "SCR"},
    };
    struct Caso {
        int banco;
        std::size_t linhas;
        std::map<std::string, std::size_t> passadas;
    };
    for (const auto& c : {Caso{341, 1, {{"SCR", 2}, {"SSR", 1}}}, Caso{237, 4, {}}}) {
        const auto arquivo = teste::Cnab240Extrato(c.banco, detalhes);
        const auto e = LerExtratoCnab(arquivo, IdentificarLeiauteCnab(arquivo));
        EXPECT_EQ(e.linhas.size(), c.linhas) << c.banco;
        EXPECT_EQ(e.passadas, c.passadas) << c.banco;
    }
}

// What a whole statement file must be: every record of 240 columns, lots of statement closed by their
// trailers, counts that agree; a return file is no statement.
TEST(LeitorCnab, Cnab240InteiroOuRecusado) {
    const std::vector<teste::DetalheCnab240> detalhes{
        {"05032026", 1234, 'D', "105", "TARIFA PACOTE", "DOC1"},
        {"10032026", 50000, 'C', "208", "CAMBIO", "DOC2"},
    };
    const auto arquivo = teste::Cnab240Extrato(237, detalhes);
    const auto linha = [&](std::size_t n) {
        std::size_t inicio = 0;
        for (std::size_t i = 1; i < n; ++i)
            inicio = arquivo.find('\n', inicio) + 1;
        return inicio;
    };
    std::string antesDoTrailer = arquivo.substr(0, linha(6));
    std::string depoisDoTrailer = arquivo + arquivo.substr(linha(2), linha(3) - linha(2));
    struct Caso {
        const char* nome;
        std::string texto;
        std::string esperado;
    };
    const std::vector<Caso> casos{
        {"cortado num registro", arquivo.substr(0, linha(4) + 100),
         "Extrato inválido: linha 4: o registro tem 100 posições, e não 240"},
        {"registro encurtado", arquivo.substr(0, linha(3) + 150) + "\r\n" + arquivo.substr(linha(4)),
         "Extrato inválido: linha 3: o registro tem 150 posições"},
        {"sem trailers", arquivo.substr(0, linha(5)),
         "Extrato inválido: linha 4: o arquivo termina sem o trailer do lote iniciado na linha 2."},
        {"sem trailer de arquivo", antesDoTrailer,
         "Extrato inválido: linha 5: o arquivo termina sem o trailer de arquivo."},
        {"registros do lote", teste::Cnab240Extrato(237, detalhes, "E", "04", 5),
         "Extrato inválido: linha 5: o trailer informa 5 registros no lote, mas o arquivo traz 4."},
        {"registros do arquivo", teste::Cnab240Extrato(237, detalhes, "E", "04", -1, 7),
         "Extrato inválido: linha 6: o trailer informa 7 registros no arquivo, mas o arquivo traz 6."},
        {"depois do trailer", depoisDoTrailer,
         "Extrato inválido: linha 7: registro depois do trailer de arquivo."},
        {"retorno de cobrança", teste::Cnab240Extrato(237, detalhes, "T", "01"),
         "Extrato inválido: linha 2: o lote é de um arquivo de retorno de cobrança ou de pagamentos "
         "(operação "
         "\"T\", serviço \"01\")"},
        {"retorno de pagamentos", teste::Cnab240Extrato(237, detalhes, "C", "20"),
         "Extrato inválido: linha 2: o lote é de um arquivo de retorno de cobrança ou de pagamentos "
         "(operação "
         "\"C\", serviço \"20\")"},
        {"retorno de boletos", teste::Cnab240Extrato(237, detalhes, "C", "98"),
         "Extrato inválido: linha 2: o lote é de um arquivo de retorno"},
        {"outro serviço", teste::Cnab240Extrato(237, detalhes, "E", "05"),
         "Extrato inválido: linha 2: o lote não é de um extrato de conta corrente (operação \"E\", serviço "
         "\"05\""},
    };
    for (const auto& c : casos) {
        try {
            LerExtratoCnab(c.texto, IdentificarLeiauteCnab(c.texto));
            ADD_FAILURE() << "aceito: " << c.nome;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.esperado, 0), 0u) << c.nome << ": " << e.what();
        }
    }
    const auto e = LerExtratoCnab(arquivo, TipoArquivoExtrato::Bradesco240);
    ASSERT_EQ(e.linhas.size(), 2u);
    EXPECT_EQ(e.linhas[1].categoria, 208);
}

// A file's lines go to the account of its header: a lot of another agency or account is refused, a lot
// that writes the same one otherwise (without its leading zeros, or not at all) is read.
TEST(LeitorCnab, Cnab240DeUmaConta) {
    const auto arquivo =
        teste::Cnab240Extrato(237, {{"05032026", 1234, 'D', "105", "TARIFA PACOTE", "DOC1"}});
    // The lot header (line 2) with `texto` at `coluna`.
    const auto lote = [&](int coluna, std::string_view texto) {
        auto t = arquivo;
        t.replace(t.find('\n') + static_cast<std::size_t>(coluna), texto.size(), texto);
        return t;
    };
    const std::string recusa = "Extrato inválido: linha 2: o lote é da agência ";
    const struct {
        const char* nome;
        std::string texto;
        std::string esperado; // the refusal's start, or the lines read
    } casos[] = {
        {"outra conta", lote(59, "000000099999"),
         recusa + "01234 conta 000000099999, e o header de arquivo da agência 01234 conta 000000012345: o "
                  "arquivo traz mais de uma conta bancária; importe um extrato por conta."},
        {"outra agência", lote(53, "05678"), recusa + "05678 conta 000000012345"},
        {"mesma conta sem zeros", lote(53, "1234 "), "1"},
        {"conta em branco", lote(53, std::string(20, ' ')), "1"},
        {"conta em zeros", lote(59, "000000000000"), "1"},
    };
    for (const auto& c : casos) {
        try {
            EXPECT_EQ(std::to_string(LerExtratoCnab(c.texto, TipoArquivoExtrato::Bradesco240).linhas.size()),
                      c.esperado)
                << c.nome;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.esperado, 0), 0u) << c.nome << ": " << e.what();
        }
    }
}

// A file of a lot per day opens with its first lot's balance and day; Itaú passes over a first lot that
// opens at zero.
TEST(LeitorCnab, Cnab240DeUmLotePorDia) {
    const std::vector<teste::LoteCnab240> dias{
        {"05032026", 0, 'C', {{"05032026", 1234, 'D', "105", "TARIFA", "DOC1"}}},
        {"06032026", 98766, 'C', {{"06032026", 50000, 'C', "201", "DEPOSITO", "DOC2"}}},
        {"07032026", 148766, 'D', {}},
    };
    auto abertura = dias;
    abertura[0].saldoCentavos = 100000;
    const struct {
        int banco;
        std::vector<teste::LoteCnab240> lotes;
        const char* esperado; // opening balance and day
    } casos[] = {
        {237, abertura, "1000.00 05/03/2026"}, {748, abertura, "1000.00 05/03/2026"},
        {341, abertura, "1000.00 05/03/2026"}, {237, dias, "0.00 05/03/2026"},
        {341, dias, "987.66 06/03/2026"},
    };
    for (const auto& c : casos) {
        const auto arquivo = teste::Cnab240EmLotes(c.banco, c.lotes);
        const auto e = LerExtratoCnab(arquivo, IdentificarLeiauteCnab(arquivo));
        EXPECT_EQ(fmt::format("{} {}", e.saldoInicial->ToString(), e.inicio.ToString()), c.esperado)
            << c.banco;
        EXPECT_EQ(e.linhas.size(), 2u) << c.banco;
    }
}

// Descriptions end at their last letter; a file valid as UTF-8 is read as UTF-8, column by character.
TEST(LeitorCnab, DescricaoAparadaEUtf8) {
    const std::vector<teste::DetalheCnab240> detalhes{
        {"05032026", 1234, 'C', "201", "LUAN BERNARDO DUARTE", "DOC1"},
        {"06032026", 2500, 'C', "209",
         "DOC CR\xc9"
         "DITO EM CONTA",
         "DOC2"},
    };
    const auto cp1252 = teste::Cnab240Extrato(237, detalhes);
    for (const auto& arquivo :
         {cp1252, fw::Cp1252ParaUtf8(cp1252), "\xEF\xBB\xBF" + fw::Cp1252ParaUtf8(cp1252)}) {
        const auto e = LerExtratoCnab(arquivo, IdentificarLeiauteCnab(arquivo));
        ASSERT_EQ(e.linhas.size(), 2u);
        EXPECT_EQ(e.linhas[0].descricao, "LUAN BERNARDO DUARTE");
        EXPECT_EQ(e.linhas[1].descricao, "DOC CRÉDITO EM CONTA");
        EXPECT_EQ(e.linhas[1].documento, "DOC2");
    }
}

// `charset` "UTF-8" declares the encoding UTF-8; any other is Windows-1252's "CHARSET".
std::string OfxLeitor(std::string_view charset, std::string_view corpo) {
    const auto codificacao = charset == "UTF-8" ? std::string("ENCODING:UTF-8\r\nCHARSET:NONE")
                                                : fmt::format("ENCODING:USASCII\r\nCHARSET:{}", charset);
    return fmt::format("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n{}\r\n\r\n"
                       "<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n{}</STMTRS>\r\n</STMTTRNRS>\r\n"
                       "</BANKMSGSRSV1>\r\n</OFX>\r\n",
                       codificacao, corpo);
}

// The encodings, empty elements, categories and broken lines banks write.
TEST(LeitorOfx, ComoOsBancosEscrevem) {
    const std::string conta = "<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>123456\r\n</BANKACCTFROM>\r\n";
    const auto transacao = [](std::string_view memo, std::string_view extra = {}) {
        return fmt::format("<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20260212223000[-3:BRT]\r\n"
                           "<TRNAMT>6000.000,00\r\n<FITID>F1\r\n{}<MEMO>{}\r\n</STMTTRN>\r\n",
                           extra, memo);
    };
    struct Caso {
        const char* nome;
        std::string texto;
        std::string esperado; // date|amount|category|description|closing balance, or the refusal's start
    };
    const auto lista = [&](const std::string& trn) {
        return "<BANKTRANLIST>\r\n" + trn + "</BANKTRANLIST>\r\n";
    };
    const std::vector<Caso> casos{
        {"1252 declarado, bytes UTF-8", OfxLeitor("1252", conta + lista(transacao("DOC CRÉDITO EM CONTA"))),
         "12/02/2026|6000000.00|0|DOC CRÉDITO EM CONTA|-"},
        {"1252 declarado e escrito",
         OfxLeitor("1252", conta + lista(transacao("DOC CR\xc9"
                                                   "DITO EM CONTA"))),
         "12/02/2026|6000000.00|0|DOC CRÉDITO EM CONTA|-"},
        {"UTF-8 declarado que não é",
         OfxLeitor("UTF-8", conta + lista(transacao("DOC CR\xc9"
                                                    "DITO"))),
         "Extrato inválido: o arquivo declara a codificação UTF-8"},
        {"elementos vazios",
         OfxLeitor("1252", "<CURDEF></CURDEF>\r\n" + conta + "<BANKTRANLIST>\r\n<DTSTART></DTSTART>\r\n" +
                               transacao("PIX") +
                               "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT></BALAMT>\r\n<DTASOF></DTASOF>\r\n"
                               "</LEDGERBAL>\r\n"),
         "12/02/2026|6000000.00|0|PIX|-"},
        {"saldo com separadores",
         OfxLeitor("1252", conta + lista(transacao("PIX")) +
                               "<LEDGERBAL>\r\n<BALAMT>-152541,14\r\n<DTASOF>20260228\r\n</LEDGERBAL>\r\n"),
         "12/02/2026|6000000.00|0|PIX|-152541.14"},
        {"categoria", OfxLeitor("1252", conta + lista(transacao("TED", "<CATLAN>208\r\n"))),
         "12/02/2026|6000000.00|208|TED|-"},
        {"descrição com brancos", OfxLeitor("1252", conta + lista(transacao("LUAN BERNARDO DUARTE   "))),
         "12/02/2026|6000000.00|0|LUAN BERNARDO DUARTE|-"},
        {"marcas aninhadas numa linha", OfxLeitor("1252", conta + lista(transacao("<MEMO>PIX"))),
         "Extrato inválido: linha 21: marca <MEMO> aberta dentro de outra <MEMO>."},
    };
    for (const auto& c : casos) {
        try {
            const auto e = LerExtratoOfx(c.texto, TipoArquivoExtrato::Ofx);
            ASSERT_EQ(e.linhas.size(), 1u) << c.nome;
            const auto& l = e.linhas[0];
            EXPECT_EQ(fmt::format("{}|{}|{}|{}|{}", l.data.ToString(), l.valor.ToString(), l.categoria,
                                  l.descricao, e.saldoFinal ? e.saldoFinal->ToString() : "-"),
                      c.esperado)
                << c.nome;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.esperado, 0), 0u) << c.nome << ": " << e.what();
        }
    }
}

} // namespace
} // namespace vorn
