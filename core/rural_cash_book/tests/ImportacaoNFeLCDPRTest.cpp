// NF-e XML import into the rural cash book, with invoices written by hand from the published layout 4.00:
// the reader (wrapper, foreign namespace, ISO-8859-1, CPF issuer, invariant decimals) and the files it
// refuses (not XML, entity bombs, too large, no infNFe, no NF-e); the process over a folder (skipped files
// listed, another company's invoice warned, a new supplier of two invoices inserted once with the save, a
// second import refused by access key). SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/rural_cash_book/LeitorNFeLCDPR.h"
#include "core/rural_cash_book/VornDPImportacaoNFeLCDPR_U.h"
#include "core/rural_cash_book/tests/BaseRateioLCDPRTeste.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Zip.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/ControleMensagem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <unistd.h>

namespace vorn {
namespace {

struct ModeloNFe {
    std::string chave = "35260311222333000181550010000012341000012345";
    std::string emitente = "<CNPJ>99888777000166</CNPJ>";
    std::string nomeEmitente = "Agro Insumos Ltda";
    std::string destinatario = "<CNPJ>11222333000181</CNPJ>";
    std::string vNF = "1234.56";
    std::string tpNF = "0";
    std::string declaracao = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    std::string abre = R"(<NFe xmlns="http://www.portalfiscal.inf.br/nfe">)";
    std::string fecha = "</NFe>";
};

std::string TextoNFe(const ModeloNFe& m) {
    return m.declaracao + m.abre + R"(<infNFe versao="4.00" Id="NFe)" + m.chave +
           R"("><ide><cUF>35</cUF><natOp>Compra de insumos</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF>)"
           R"(<dhEmi>2026-03-20T10:15:00-03:00</dhEmi><tpNF>)" +
           m.tpNF + "</tpNF></ide><emit>" + m.emitente + "<xNome>" + m.nomeEmitente +
           "</xNome><enderEmit><xLgr>Rua das Flores</xLgr><nro>100</nro><xBairro>Centro</xBairro>"
           "<cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>"
           "<xPais>Brasil</xPais></enderEmit><IE>123456789</IE></emit><dest>" +
           m.destinatario +
           "<xNome>Fazenda Vale Verde</xNome><enderDest><xLgr>Estrada Rural</xLgr><nro>S/N</nro><UF>SP</UF>"
           "</enderDest></dest><det nItem=\"1\"><prod><cProd>1</cProd><xProd>Adubo NPK</xProd></prod></det>"
           "<det nItem=\"2\"><prod><cProd>2</cProd><xProd>Semente de milho</xProd></prod></det>"
           "<total><ICMSTot><vProd>" +
           m.vNF + "</vProd><vNF>" + m.vNF + "</vNF></ICMSTot></total></infNFe>" + m.fecha;
}

TEST(LeitorNFeLCDPR, NotasEArquivosRecusados) {
    struct Caso {
        const char* nome;
        std::string texto;
        const char* valor;  // empty: refused
        const char* motivo; // part of the refusal
    };
    ModeloNFe embrulhada;
    embrulhada.abre = R"(<nfeProc versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe"><NFe>)";
    embrulhada.fecha = "</NFe><protNFe versao=\"4.00\"/></nfeProc>";
    ModeloNFe outroNamespace;
    outroNamespace.abre = R"(<lote xmlns:x="urn:outro"><x:NFe>)";
    outroNamespace.fecha = "</x:NFe></lote>";
    ModeloNFe latin1;
    latin1.declaracao = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
    latin1.nomeEmitente = "Agropecu\xE1ria Ltda";
    ModeloNFe cpf;
    cpf.emitente = "<CPF>12345678909</CPF>";
    cpf.vNF = "10.005";
    const auto comTotal = [](const char* vNF) {
        ModeloNFe m;
        m.vNF = vNF;
        return TextoNFe(m);
    };
    ModeloNFe semChave;
    semChave.chave = "123";
    auto semInf = TextoNFe(ModeloNFe{});
    semInf.replace(semInf.find("infNFe"), 6, "outraC");
    semInf.replace(semInf.rfind("infNFe"), 6, "outraC");
    const std::string bomba =
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">)"
        R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;">]><NFe><infNFe Id="NFe1">&lol3;</infNFe></NFe>)";
    const std::vector<Caso> casos{
        {"simples", TextoNFe(ModeloNFe{}), "1234.56", ""},
        {"nfeProc", TextoNFe(embrulhada), "1234.56", ""},
        {"outro namespace", TextoNFe(outroNamespace), "1234.56", ""},
        {"ISO-8859-1", TextoNFe(latin1), "1234.56", ""},
        {"emitente CPF", TextoNFe(cpf), "10.01", ""},
        {"não é XML", "isto não é xml <NFe>", "", "não é um XML válido"},
        {"bomba de entidades", bomba, "", "DOCTYPE"},
        {"sem infNFe", semInf, "", "infNFe"},
        {"sem NF-e", R"(<?xml version="1.0"?><pedido><item/></pedido>)", "", "não contém uma NF-e"},
        {"chave inválida", TextoNFe(semChave), "", "chave de acesso"},
        {"total com vírgula", comTotal("12,50"), "", "\"12,50\" não é um valor"},
        {"total de 14 dígitos inteiros", comTotal("12345678901234.00"), "", "até 13 dígitos"},
        {"total negativo", comTotal("-1.00"), "", "vNF"},
        {"total vazio", comTotal(""), "", "não tem o valor total"},
        {"total de 13 dígitos", comTotal("1234567890123.45"), "1234567890123.45", ""},
    };
    for (const auto& c : casos) {
        const auto r = LeitorNFeLCDPR::LerTexto(c.texto);
        if (*c.valor) {
            ASSERT_TRUE(std::holds_alternative<NotaNFe>(r))
                << c.nome << ": " << std::get<RecusaNFe>(r).motivo;
            const auto& n = std::get<NotaNFe>(r);
            EXPECT_EQ(n.valor.Rescale(2).ToString(), c.valor) << c.nome;
            EXPECT_EQ(n.chaveAcesso, "35260311222333000181550010000012341000012345") << c.nome;
            EXPECT_EQ(n.dataEmissao, fw::Data::Parse("2026-03-20")) << c.nome;
            EXPECT_EQ(n.produtos, "Adubo NPK;Semente de milho") << c.nome;
            EXPECT_EQ(n.numero, 1234) << c.nome;
        } else {
            ASSERT_TRUE(std::holds_alternative<RecusaNFe>(r)) << c.nome;
            EXPECT_NE(std::get<RecusaNFe>(r).motivo.find(c.motivo), std::string::npos)
                << c.nome << ": " << std::get<RecusaNFe>(r).motivo;
        }
    }
    EXPECT_EQ(std::get<NotaNFe>(LeitorNFeLCDPR::LerTexto(TextoNFe(latin1))).emitente.Nome,
              "Agropecuária Ltda");
    const auto pf = std::get<NotaNFe>(LeitorNFeLCDPR::LerTexto(TextoNFe(cpf)));
    EXPECT_TRUE(pf.emitente.pessoaFisica);
    EXPECT_EQ(pf.emitente.CPFCNPJ, "12345678909");

    // A 50 MB file is not read at all.
    const auto grande = std::filesystem::temp_directory_path() / "vorn_nfe_grande.xml";
    {
        std::ofstream out(grande, std::ios::binary);
        out << "<NFe>";
        const std::string bloco(1 << 20, ' ');
        for (int i = 0; i < 50; ++i)
            out << bloco;
        out << "</NFe>";
    }
    const auto r = LeitorNFeLCDPR::LerArquivo(grande);
    std::filesystem::remove(grande);
    ASSERT_TRUE(std::holds_alternative<RecusaNFe>(r));
    EXPECT_NE(std::get<RecusaNFe>(r).motivo.find("5 MB"), std::string::npos);
}

// An invoice without its authorisation protocol, with one that is no authorisation, or from the test
// environment is read, and told.
TEST(LeitorNFeLCDPR, AvisosDeAutorizacao) {
    const auto comProtocolo = [](const std::string& protocolo, const std::string& ambiente = "1") {
        ModeloNFe m;
        m.abre = R"(<nfeProc versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe"><NFe>)";
        m.fecha = "</NFe>" + protocolo + "</nfeProc>";
        auto texto = TextoNFe(m);
        texto.replace(texto.find("<tpNF>"), 0, "<tpAmb>" + ambiente + "</tpAmb>");
        return texto;
    };
    const std::string autorizada =
        R"(<protNFe versao="4.00"><infProt><tpAmb>1</tpAmb><cStat>100</cStat></infProt></protNFe>)";
    auto semValor = TextoNFe(ModeloNFe{});
    semValor.replace(semValor.find("Fazenda Vale Verde"), 18,
                     "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    struct Caso {
        const char* nome;
        std::string texto;
        std::vector<const char*> avisos; // part of each warning, in order
    };
    const std::vector<Caso> casos{
        {"autorizada", comProtocolo(autorizada), {}},
        {"sem nfeProc", TextoNFe(ModeloNFe{}), {"protocolo de autorização"}},
        {"denegada",
         comProtocolo(R"(<protNFe versao="4.00"><infProt><cStat>110</cStat></infProt></protNFe>)"),
         {"situação 110"}},
        {"homologação", comProtocolo(autorizada, "2"), {"homologação"}},
        {"sem valor fiscal e sem protocolo", semValor, {"protocolo de autorização", "homologação"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = LeitorNFeLCDPR::LerTexto(c.texto);
        ASSERT_TRUE(std::holds_alternative<NotaNFe>(r)) << std::get<RecusaNFe>(r).motivo;
        const auto& avisos = std::get<NotaNFe>(r).avisos;
        ASSERT_EQ(avisos.size(), c.avisos.size());
        for (std::size_t i = 0; i < avisos.size(); ++i)
            EXPECT_NE(avisos[i].find(c.avisos[i]), std::string::npos) << avisos[i];
    }
}

class ImportacaoNFeLCDPRTest : public teste::BaseRateioLCDPRTeste {
protected:
    ImportacaoNFeLCDPRTest() {
        Exec("UPDATE ESTAB SET TIPOINSCR = 2, INSCRFEDERAL = '11.222.333/0001-81' WHERE CODIGOEMPRESA = 1");
        Exec("INSERT INTO OPCAOSISTEMA (CHAVE, CODIGOORIGLCTOCTB) VALUES ('1', 'CB')");
        Operacao(1, 2); // expense
        Contrato(10, 1);
        Contraparte(10, 1, 1, 1, 1, "60");
        Contraparte(10, 1, 2, 2, 2, "40");
        Rateio(1, 10, 1, "100");
        RelacPadrao(1, 40, 10);
        RelacConta(1, 10, 1);
        RelacConta(2, 10, 1);
        dados_ = std::filesystem::temp_directory_path() / ("vorn_nfe_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dados_);
        pasta_ = dados_ / "NFe";
        std::filesystem::create_directories(pasta_);
        dadosAnteriores_ = fw::PegarPastaDados();
        fw::DefinirPastaDados(dados_);
        ModeloNFe a;
        ModeloNFe b;
        b.chave = "35260311222333000181550010000012351000012346";
        ModeloNFe outra;
        outra.chave = "35260311222333000181550010000012361000012347";
        outra.destinatario = "<CNPJ>44555666000177</CNPJ>";
        outra.emitente = "<CPF>12345678909</CPF>";
        Escrever("a.xml", TextoNFe(a));
        Escrever("b.xml", TextoNFe(b));
        Escrever("c.xml", TextoNFe(outra));
        Escrever("d.txt", "relatório de vendas");
    }
    ~ImportacaoNFeLCDPRTest() override {
        fw::DefinirPastaDados(dadosAnteriores_);
        std::filesystem::remove_all(dados_);
    }

    void Escrever(const char* nome, const std::string& texto) {
        std::ofstream(pasta_ / nome, std::ios::binary) << texto;
    }
    // The current invoice as an expense (debit 40, credit 10, history 1, operation 1).
    static void Comprar(fw::TnClientDataSet& n) {
        n.Edit();
        n.FieldByName("CONTACTBDEB").SetValue(fw::Variant(40));
        n.FieldByName("CONTACTBCRED").SetValue(fw::Variant(10));
        n.FieldByName("CODIGOHISTCTB").SetValue(fw::Variant(1));
        n.FieldByName("CODIGOOPERACAOLCDPR").SetValue(fw::Variant(1));
        n.Post();
    }
    TVornDPImportacaoNFeLCDPR& Abrir() {
        dono_ = fw::CriarDMNovo("TVornDPImportacaoNFeLCDPR");
        auto& p = dynamic_cast<TVornDPImportacaoNFeLCDPR&>(*dono_);
        p.Param("pDataInicial").SetValue("01/03/2026");
        p.Param("pDataFinal").SetValue("31/03/2026");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDiretorio").SetValue("NFe");
        p.Executar();
        return p;
    }

    std::filesystem::path dados_;
    std::filesystem::path dadosAnteriores_;
    std::filesystem::path pasta_;
    fw::PtrDM dono_;
};

TEST_F(ImportacaoNFeLCDPRTest, PastaGravacaoEReimportacao) {
    auto& p = Abrir();
    auto& n = p.Notas();
    ASSERT_EQ(n.RecordCount(), 3u);
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_NE(mensagens.find("d.txt: o arquivo não é um XML válido."), std::string::npos) << mensagens;
    EXPECT_NE(mensagens.find("c.xml - Emitente: 12345678909 - Destinatário: 44555666000177."),
              std::string::npos)
        << mensagens;
    EXPECT_EQ(mensagens.find("a.xml -"), std::string::npos) << mensagens;
    // Nothing is inserted while reading.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA"), 3);
    for (n.First(); !n.Eof(); n.Next())
        if (n.FieldByName("ARQUIVO").AsString() != "c.xml") Comprar(n);
    p.GerarRateio();
    ASSERT_EQ(p.RateioNotas().RecordCount(), 4u);
    p.Salvar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    // The new supplier of both invoices is one person, the counterparty of the expense shares.
    // The supplier and the farm as recipient, each once.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA"), 5);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA WHERE INSCRFEDERAL LIKE '99.888.777%'"), 1);
    const auto fornecedor = Contar("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL LIKE '99.888.777%'");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOPESSOA = :p AND TIPOLANCAMENTO = 2",
                     {fornecedor}),
              4);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOORIGLCTOCTB = 'CB' AND VALORLCTOCTB = 1234.56 AND "
               "CONTACTBDEB = 40"),
        2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 4);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM NFEIMPORTADALCDPR"), 2);

    // The same folder again: both invoices are refused by their access key, naming the file.
    p.ControleMensagem().Limpar();
    p.Executar();
    EXPECT_EQ(p.Notas().RecordCount(), 1u);
    const auto segunda = p.ControleMensagem().ParaTexto();
    EXPECT_NE(segunda.find("a.xml: a NF-e 35260311222333000181550010000012341000012345 já foi importada."),
              std::string::npos)
        << segunda;
    EXPECT_NE(segunda.find("b.xml: a NF-e"), std::string::npos) << segunda;

    // Once a's total entry is deleted, a may come in again.
    Exec("DELETE FROM LCTOCTB WHERE CHAVELCTOCTB = (SELECT CHAVELCTOCTB FROM NFEIMPORTADALCDPR WHERE "
         "CHAVEACESSO = "
         "'35260311222333000181550010000012341000012345')");
    p.ControleMensagem().Limpar();
    p.Executar();
    EXPECT_EQ(p.Notas().RecordCount(), 2u);
}

// A file whose total is no amount of the layout is skipped and listed, never read as 0,00 nor stopping the
// folder; one without authorisation is loaded and told.
TEST_F(ImportacaoNFeLCDPRTest, TotalInvalidoPulaOArquivo) {
    ModeloNFe virgula;
    virgula.chave = "35260311222333000181550010000012381000012349";
    virgula.vNF = "12,50";
    ModeloNFe enorme;
    enorme.chave = "35260311222333000181550010000012391000012340";
    enorme.vNF = "999999999999999999.99";
    Escrever("e.xml", TextoNFe(virgula));
    Escrever("f.xml", TextoNFe(enorme));
    auto& p = Abrir();
    std::vector<std::string> arquivos;
    auto& n = p.Notas();
    for (n.First(); !n.Eof(); n.Next())
        arquivos.push_back(n.FieldByName("ARQUIVO").AsString());
    EXPECT_EQ(arquivos, (std::vector<std::string>{"a.xml", "b.xml", "c.xml"}));
    const auto mensagens = p.ControleMensagem().ParaTexto();
    for (const char* esperada :
         {"Arquivos ignorados na importação:", "e.xml: o valor total (vNF) \"12,50\"",
          "f.xml: o valor total (vNF)", "Arquivos XMLs carregados sem autorização confirmada:",
          "a.xml: a NF-e não traz o protocolo de autorização."})
        EXPECT_NE(mensagens.find(esperada), std::string::npos) << esperada << "\n" << mensagens;
}

// An abandoned import leaves no person behind; a CPF issuer becomes a natural person when saved, with the
// state of the XML as it is written (a quote included: it is bound, never part of the statement).
TEST_F(ImportacaoNFeLCDPRTest, PessoaFisicaSoAoGravar) {
    {
        ModeloNFe outra;
        outra.chave = "35260311222333000181550010000012361000012347";
        outra.destinatario = "<CNPJ>44555666000177</CNPJ>";
        outra.emitente = "<CPF>12345678909</CPF>";
        auto texto = TextoNFe(outra);
        texto.replace(texto.find("<UF>SP</UF>"), 11, "<UF>S'</UF>");
        Escrever("c.xml", texto);
    }
    {
        auto& p = Abrir();
        ASSERT_EQ(p.Notas().RecordCount(), 3u);
    }
    dono_.reset();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA"), 3);
    auto& p = Abrir();
    auto& n = p.Notas();
    ASSERT_TRUE(n.Locate("ARQUIVO", {fw::Variant("c.xml")}));
    n.Edit();
    n.FieldByName("CONTACTBCRED").SetValue(fw::Variant(10));
    n.FieldByName("CODIGOHISTCTB").SetValue(fw::Variant(1));
    n.FieldByName("CODIGOOPERACAOLCDPR").SetValue(fw::Variant(1));
    n.Post();
    p.GerarRateio();
    p.Salvar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(Contar("SELECT TIPOINSCR FROM PESSOA WHERE INSCRFEDERAL LIKE '123.456.789%'"), 1);
    EXPECT_EQ(Valor("SELECT SIGLAESTADO FROM PESSOA WHERE INSCRFEDERAL LIKE '123.456.789%'").AsString(),
              "S'");
    // Only a credit account: the invoice's own entry has no debit side.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CONTACTBDEB IS NULL AND CONTACTBCRED = 10"), 1);
    // A folder outside the installation's data folder is never listed.
    p.Param("pDiretorio").SetValue("../..");
    try {
        p.Executar();
        FAIL() << "sem recusa";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pDiretorio");
    }
}

// The browser's several invoices come in a zip: each file of it is read as a file of the folder and named
// by the archive's name for it; a file that is no invoice or too large is listed, a ".zip" that is not one is
// told, and an invoice sent again in a zip is refused naming it.
TEST_F(ImportacaoNFeLCDPRTest, ZipComVariasNotas) {
    auto& p = Abrir();
    const auto origem = dados_ / "origem";
    std::filesystem::create_directories(origem);
    std::vector<std::filesystem::path> membros;
    for (const auto& [nome, texto] : std::vector<std::pair<std::string, std::string>>{
             {"a.xml", TextoNFe(ModeloNFe{})},
             {"leia-me.txt", "notas de março"},
             {"grande.xml", std::string(6 << 20, ' ')},
             {"c.xml", [] {
                  ModeloNFe c;
                  c.chave = "35260311222333000181550010000012371000012348";
                  return TextoNFe(c);
              }()}}) {
        std::ofstream(origem / nome, std::ios::binary) << texto;
        membros.push_back(origem / nome);
    }
    const auto zip = dados_ / "notas.zip";
    fw::CompressLista(zip, membros);
    const auto falso = dados_ / "falso.zip";
    std::ofstream(falso, std::ios::binary) << "isto não é um zip";

    p.ControleMensagem().Limpar();
    p.CarregarArquivos({zip, falso});
    auto& n = p.Notas();
    std::vector<std::string> arquivos;
    for (n.First(); !n.Eof(); n.Next())
        arquivos.push_back(n.FieldByName("ARQUIVO").AsString());
    EXPECT_EQ(arquivos, (std::vector<std::string>{"a.xml (notas.zip)", "c.xml (notas.zip)"}));
    const auto mensagens = p.ControleMensagem().ParaTexto();
    for (const char* esperada : {"leia-me.txt (notas.zip): o arquivo não é um XML válido.",
                                 "grande.xml (notas.zip): o arquivo é maior que 5 MB",
                                 "falso.zip: o arquivo zip não pôde ser lido."})
        EXPECT_NE(mensagens.find(esperada), std::string::npos) << esperada << "\n" << mensagens;

    for (n.First(); !n.Eof(); n.Next())
        Comprar(n);
    p.GerarRateio();
    p.Salvar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM NFEIMPORTADALCDPR WHERE ARQUIVO LIKE '%(notas.zip)'"), 2);

    p.ControleMensagem().Limpar();
    p.CarregarArquivos({zip});
    EXPECT_EQ(p.Notas().RecordCount(), 0u);
    const auto segunda = p.ControleMensagem().ParaTexto();
    EXPECT_NE(segunda.find(
                  "a.xml (notas.zip): a NF-e 35260311222333000181550010000012341000012345 já foi importada."),
              std::string::npos)
        << segunda;
}

} // namespace
} // namespace vorn
