#include "framework/dm/TImporterFile.h"

#include "framework/base/Erros.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

using teste::PastaTemporaria;

// A small layout in the shape of the SPED files: "|"-delimited lines opening with an empty field, named by
// REG, an account (A) with its child links (B), a header (H) and an amount line (V).
class LeiauteTeste : public ::testing::Test {
protected:
    LeiauteTeste() {
        auto& h = Declarar(motor.GetRecords(), "H");
        h.CreateFieldToDate("DT", "DDMMYYYY", 8);
        auto& a = Declarar(motor.GetRecords(), "A");
        a.CreateFieldToString("COD", 10);
        a.CreateFieldToString("SUP", 10);
        auto& b = Declarar(a.GetRecords(), "B");
        b.CreateFieldToString("REF", 10);
        auto& v = Declarar(motor.GetRecords(), "V");
        v.CreateFieldToNumeric("VL", 19, 2);
        v.CreateFieldToNumeric("NIVEL", 5, 0);
        motor.SetDiretorio(pasta.Caminho());
        motor.SetSeparador('|');
    }

    TRecord& Declarar(TRecords& lista, const std::string& codigo) {
        auto& r = lista.CreateRecord(codigo);
        r.SetFieldNamesRecord({"REG"});
        r.CreateFieldToString("INI", 1);
        r.CreateFieldToString("REG", 4);
        r.SetOnRead([this](TImporterFile& m, TRecord& reg, bool&) {
            std::string lido = reg.Codigo() + "@" + std::to_string(m.NumeroLinha());
            for (std::size_t i = 2; i < reg.QuantidadeCampos(); ++i)
                lido += ":" + reg.Campo(i).AsString();
            lidas.push_back(lido);
        });
        return r;
    }

    void Ler(const std::string& nome, std::string_view conteudo) {
        pasta.Criar(nome, conteudo);
        motor.SetNomeArquivo(nome);
        motor.Execute();
    }

    PastaTemporaria pasta;
    TImporterFile motor;
    std::vector<std::string> lidas;
};

TEST_F(LeiauteTeste, LinhasVaoAoSeuRegistroEFilhosSoNoContextoDoPai) {
    // B before any A is not read (no context); X is undeclared; blank lines, CR LF and a missing last line
    // break are taken as they come; extra trailing fields are passed over.
    Ler("a.txt", "|B|solto|\r\n"
                 "|H|31122023|\r\n"
                 "\r\n"
                 "|A|1||\r\n"
                 "|X|qualquer|\n"
                 "|B|R1|\n"
                 "|B|R2|extra|campos|\n"
                 "|V|15,5|3|\n"
                 "|B|depois-de-V|\n"
                 "|A|1.1|1|");
    EXPECT_EQ(lidas, (std::vector<std::string>{"H@2:31122023", "A@4:1:", "B@6:R1", "B@7:R2", "V@8:15,5:3",
                                               "A@10:1.1:1"}));
}

TEST_F(LeiauteTeste, CamposConvertidos) {
    Decimal valor;
    Data data;
    motor.GetRecords().Find("V")->SetOnRead(
        [&](TImporterFile&, TRecord& r, bool&) { valor = r.FieldByName("VL").AsDecimal(); });
    motor.GetRecords().Find("H")->SetOnRead(
        [&](TImporterFile&, TRecord& r, bool&) { data = r.FieldByName("DT").AsDateTime(); });
    Ler("c.txt", "|H|29022024|\n|V|1234,56|0|\n");
    EXPECT_EQ(valor, Decimal::Parse("1234.56"));
    EXPECT_EQ(data, Data(2024, 2, 29));
    EXPECT_THROW((void)motor.GetRecords().Find("A")->FieldByName("NAO"), ENError);
}

// A value its field cannot hold stops the reading at its line, naming line, register and field.
TEST_F(LeiauteTeste, LinhaForaDoLeiauteParaNaLinha) {
    const struct {
        const char* linha;
        const char* trecho;
    } casos[] = {
        {"|V|1.234,56|0|", "VL"},
        {"|V|1e5|0|", "VL"},
        {"|V|15,505|0|", "VL"},
        {"|V|12,|0|", "VL"},
        {"|V|1|2,5|", "NIVEL"},
        {"|H|31022023|", "DT"},
        {"|H|3102202|", "DT"},
        {"|H|2023-02-01|", "DT"},
        {"|A|1|", "3 campos, o leiaute pede 4"},
        {"|V|12345678901234567890|0|", "VL"},
    };
    for (const auto& caso : casos) {
        try {
            Ler("e.txt", std::string("|H|01012023|\n") + caso.linha + "\n");
            ADD_FAILURE() << caso.linha;
        } catch (const ELinhaArquivo& e) {
            EXPECT_NE(std::string(e.what()).find("Linha 2"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
        }
    }
}

TEST_F(LeiauteTeste, LinhaLongaDemaisERecusadaSemSerGuardada) {
    std::string conteudo = "|H|01012023|\n|A|";
    conteudo.append(TImporterFile::kMaxBytesLinha + 10, 'x');
    conteudo += "||\n|A|2||\n";
    EXPECT_THROW(Ler("l.txt", conteudo), ELinhaArquivo);
    EXPECT_EQ(lidas, std::vector<std::string>{"H@1:01012023"});
}

TEST_F(LeiauteTeste, TratadorDeErroDecideSeALeituraContinua) {
    std::vector<std::string> erros;
    motor.SetOnErro([&](TImporterFile& m) {
        try {
            throw;
        } catch (const ENError& e) {
            erros.push_back(std::to_string(m.NumeroLinha()) + ": " + m.LinhaAtual());
        }
    });
    // A line longer than a read block is passed over as a whole, and the next line is read.
    const std::string longa = "|A|" + std::string(300'000, 'x') + "||\n";
    Ler("t.txt", "|V|x|0|\n|V|2|0|\n|H|99999999|\n" + longa + "|V|4|0|\n");
    EXPECT_EQ(erros, (std::vector<std::string>{"1: |V|x|0|", "3: |H|99999999|", "4: "}));
    EXPECT_EQ(lidas, (std::vector<std::string>{"V@2:2:0", "V@5:4:0"}));
}

TEST_F(LeiauteTeste, EventoParaALeitura) {
    motor.GetRecords().Find("H")->SetOnRead([&](TImporterFile&, TRecord&, bool& mais) {
        lidas.push_back("H");
        mais = false;
    });
    Ler("p.txt", "|A|1||\n|H|01012023|\n|A|2||\n");
    EXPECT_EQ(lidas, (std::vector<std::string>{"A@1:1:", "H"}));
}

TEST_F(LeiauteTeste, Cp1252ChegaEmUtf8EBomEPulado) {
    motor.SetCodificacao(Codificacao::Cp1252);
    Ler("w.txt", "|A|a\xE7\xE3o||\n");
    motor.SetCodificacao(Codificacao::Utf8);
    Ler("u.txt", "\xEF\xBB\xBF|A|ação||\n");
    EXPECT_EQ(lidas, (std::vector<std::string>{"A@1:ação:", "A@1:ação:"}));
    motor.SetNomeArquivo("nao-existe.txt");
    EXPECT_THROW(motor.Execute(), ENError);
}

} // namespace
} // namespace fw
