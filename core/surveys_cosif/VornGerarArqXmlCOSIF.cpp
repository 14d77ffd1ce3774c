#include "core/surveys_cosif/VornGerarArqXmlCOSIF.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vorn {
namespace {

constexpr const char* kMotorGerarArqXmlCOSIF = "TVornDPGerarSaldoCtbPlanoReferencial";
constexpr const char* kTagGerarArqXmlCOSIF = "COSIF";

std::string AlfanumericoGerarArqXmlCOSIF(std::string_view texto) {
    std::string s;
    for (const char c : texto)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) s += c;
    return s;
}

// Schema messages collected while validating.
void ColetarErroGerarArqXmlCOSIF(void* ctx, xmlErrorPtr erro) {
    auto* erros = static_cast<std::vector<std::string>*>(ctx);
    if (erro && erro->message) erros->push_back(fw::Trim(erro->message));
}

struct DocXmlCOSIF {
    xmlDocPtr doc = nullptr;
    ~DocXmlCOSIF() {
        if (doc) xmlFreeDoc(doc);
    }
};

class TVornGerarArqXmlCOSIFBase : public IGerarArqXmlCOSIF {
public:
    IGerarArqXmlCOSIF& Parametros(const TRecParametros& parametros) override {
        FParametros = parametros;
        return *this;
    }

    IGerarArqXmlCOSIF& Gerar(fw::Sessao& sessao) override { return GerarComContas(sessao, LerSaldos()); }

    IGerarArqXmlCOSIF& GerarComContas(fw::Sessao& sessao, std::vector<ContaCOSIF> contas) override {
        // Only accounts with a balance and a non-zero final balance, in COSIF classification order.
        std::erase_if(contas, [](const ContaCOSIF& c) { return c.semSaldo || c.saldoAtual.IsZero(); });
        std::stable_sort(contas.begin(), contas.end(), [](const ContaCOSIF& a, const ContaCOSIF& b) {
            return a.classifRefer < b.classifRefer;
        });
        FDoc = std::make_unique<DocXmlCOSIF>();
        FDoc->doc = xmlNewDoc(BAD_CAST "1.0");
        auto* documento = xmlNewNode(nullptr, BAD_CAST "documento");
        xmlDocSetRootElement(FDoc->doc, documento);
        Atributo(documento, "codigoDocumento",
                 FParametros.TipoArquivo == TnTipoArquivo::ta4016 ? "4016" : "4010");
        Atributo(documento, "cnpj", RaizCnpj(sessao));
        Atributo(documento, "dataBase",
                 fmt::format("{:04d}-{:02d}", InicioPeriodo().Ano(), InicioPeriodo().Mes()));
        Atributo(documento, "tipoRemessa",
                 FParametros.TipoRemessa == TnTipoRemessa::trInclusao       ? "I"
                 : FParametros.TipoRemessa == TnTipoRemessa::trSubstituicao ? "S"
                                                                            : "Nenhum");
        auto* nodoContas = xmlNewChild(documento, nullptr, BAD_CAST "contas", nullptr);
        for (const auto& conta : contas) {
            auto* nodo = xmlNewChild(nodoContas, nullptr, BAD_CAST "conta", nullptr);
            Atributo(nodo, "codigoConta", AlfanumericoGerarArqXmlCOSIF(conta.classifRefer));
            // "0.00": two decimals, "." as separator, no thousands separator.
            auto saldo = conta.saldoAtual.ToStringBR(2, false);
            std::replace(saldo.begin(), saldo.end(), ',', '.');
            Atributo(nodo, "saldo", saldo);
        }
        return *this;
    }

    IGerarArqXmlCOSIF& Validar() override {
        const auto schema = CaminhoSchema();
        std::error_code erro;
        if (!std::filesystem::is_regular_file(schema, erro)) {
            FMensagens.push_back({.texto =
                                      "Atenção: Não foi possível validar a estrutura do arquivo XML, pois o "
                                      "schema (XSD) não está disponível.",
                                  .detalhes = {fmt::format("Caminho esperado do XSD: {}", schema.string())}});
            return *this;
        }
        std::vector<std::string> erros;
        auto* parser = xmlSchemaNewParserCtxt(schema.string().c_str());
        xmlSchemaSetParserStructuredErrors(parser, &ColetarErroGerarArqXmlCOSIF, &erros);
        auto* esquema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!esquema) {
            std::vector<std::string> detalhes{fmt::format("Caminho do XSD: {}", schema.string())};
            detalhes.insert(detalhes.end(), erros.begin(), erros.end());
            FMensagens.push_back({.texto = "Atenção: O schema (XSD) não pôde ser lido; o arquivo XML não foi "
                                           "validado.",
                                  .detalhes = std::move(detalhes)});
            return *this;
        }
        auto* validador = xmlSchemaNewValidCtxt(esquema);
        xmlSchemaSetValidStructuredErrors(validador, &ColetarErroGerarArqXmlCOSIF, &erros);
        const int resultado = FDoc && FDoc->doc ? xmlSchemaValidateDoc(validador, FDoc->doc) : -1;
        xmlSchemaFreeValidCtxt(validador);
        xmlSchemaFree(esquema);
        if (resultado != 0) {
            std::vector<std::string> detalhes{fmt::format("Caminho do XSD: {}", schema.string())};
            detalhes.insert(detalhes.end(), erros.begin(), erros.end());
            FMensagens.push_back(
                {.texto = "Atenção: Foram encontradas inconsistências na validação do arquivo:",
                 .detalhes = std::move(detalhes)});
        }
        return *this;
    }

    std::optional<std::filesystem::path> Salvar() override {
        const auto caminho = FParametros.PastaDestino /
                             fmt::format("BACEN-{}-{:02d}-{:04d}.xml",
                                         FParametros.TipoArquivo == TnTipoArquivo::ta4016 ? "4016" : "4010",
                                         InicioPeriodo().Mes(), InicioPeriodo().Ano());
        try {
            std::filesystem::create_directories(FParametros.PastaDestino);
            std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
            saida << XML();
            saida.close();
            if (!saida) throw fw::ENError("não foi possível gravar o arquivo");
        } catch (const std::exception& e) {
            FMensagens.push_back(
                {.aviso = false,
                 .texto = fmt::format("Atenção: Ocorreram erros ao salvar o arquivo: {}", e.what())});
            std::error_code ignorado;
            std::filesystem::remove(caminho, ignorado);
            return std::nullopt;
        }
        FMensagens.push_back({.aviso = false, .texto = fmt::format("Arquivo Gerado: {}", caminho.string())});
        return caminho;
    }

    std::string XML() const override {
        if (!FDoc || !FDoc->doc) return {};
        xmlChar* texto = nullptr;
        int tamanho = 0;
        xmlDocDumpFormatMemoryEnc(FDoc->doc, &texto, &tamanho, "UTF-8", 1);
        std::string xml(reinterpret_cast<const char*>(texto), static_cast<std::size_t>(tamanho));
        xmlFree(texto);
        return xml;
    }

    const std::vector<MensagemCOSIF>& Mensagens() const override { return FMensagens; }

protected:
    TRecParametros FParametros;

private:
    static void Atributo(xmlNodePtr nodo, const char* nome, const std::string& valor) {
        xmlNewProp(nodo, BAD_CAST nome, BAD_CAST valor.c_str());
    }

    std::string RaizCnpj(fw::Sessao& sessao) const {
        std::string sql = "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa";
        std::vector<fw::Variant> valores{fw::Variant(FParametros.CodigoEmpresa)};
        if (FParametros.CodigoEstab > 0) {
            sql += " AND CODIGOESTAB = :pEstab";
            valores.emplace_back(FParametros.CodigoEstab);
        }
        const auto rs = sessao.GetConexao().ExecuteQuery(sql + " ORDER BY CODIGOESTAB", valores);
        if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return {};
        std::string digitos;
        for (const char c : rs->Valor(0, 0).AsString())
            if (c >= '0' && c <= '9') digitos += c;
        return digitos.substr(0, 8);
    }

    std::filesystem::path CaminhoSchema() const {
        if (!FParametros.Schema.empty()) return FParametros.Schema;
        return fw::PegarPastaDados() / "schemas" / "COSIF" / "v1_0" / "XSD_4010_v0.xsd";
    }

    std::vector<ContaCOSIF> LerSaldos() {
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>(kMotorGerarArqXmlCOSIF, nullptr, kTagGerarArqXmlCOSIF);
        struct Destruir {
            ~Destruir() { fw::DestruirDM(kMotorGerarArqXmlCOSIF, kTagGerarArqXmlCOSIF); }
        } destruir;
        motor.LimparParamsINI();
        std::vector<std::pair<std::string, std::string>> textos{
            {"pTipoSaldoCtb", "0"},
            {"pCodigoEmpresa", std::to_string(FParametros.CodigoEmpresa)},
            {"pCodigoPlanoRefer", std::to_string(FParametros.CodigoPlanoReferencial)},
            {"pDataInicial", InicioPeriodo().ToISO()},
            {"pDataFinal", FimPeriodo().ToISO()},
            {"pFiltroOrigemLcto", FiltroOrigem()}};
        if (FParametros.CodigoEstab > 0)
            textos.emplace_back("pCodigoEstab", std::to_string(FParametros.CodigoEstab));
        motor.AplicarTextos(textos);
        motor.Executar();
        std::vector<ContaCOSIF> contas;
        auto& saldos = motor.Resultado("cdsSaldoPlanoRefer");
        for (saldos.First(); !saldos.Eof(); saldos.Next()) {
            const auto saldo = saldos.FieldByName("SALDOATUAL").Value();
            const auto sem = saldos.FieldByName("SEMSALDO").Value();
            contas.push_back({.classifRefer = saldos.FieldByName("CLASSIFREFER").AsString(),
                              .saldoAtual = saldo.IsNull() ? fw::Decimal() : saldo.AsDecimal(),
                              .semSaldo = !sem.IsNull() && sem.AsInt() != 0});
        }
        return contas;
    }

    std::unique_ptr<DocXmlCOSIF> FDoc;
    std::vector<MensagemCOSIF> FMensagens;
};

class TVornGerarArqXmlCOSIF4010 : public TVornGerarArqXmlCOSIFBase {
public:
    fw::Data InicioPeriodo() const override { return FParametros.Competencia.PrimeiroDiaMes(); }
    fw::Data FimPeriodo() const override { return FParametros.Competencia.UltimoDiaMes(); }
    std::string FiltroOrigem() const override { return "ZZ"; }
};

class TVornGerarArqXmlCOSIF4016 : public TVornGerarArqXmlCOSIFBase {
public:
    fw::Data InicioPeriodo() const override {
        return {FParametros.Ano.Ano(), FParametros.Semestre == TnSemestre::ts1Semestre ? 1 : 7, 1};
    }
    fw::Data FimPeriodo() const override {
        return FParametros.Semestre == TnSemestre::ts1Semestre ? fw::Data(FParametros.Ano.Ano(), 6, 30)
                                                               : fw::Data(FParametros.Ano.Ano(), 12, 31);
    }
    std::string FiltroOrigem() const override { return {}; }
};

} // namespace

std::unique_ptr<IGerarArqXmlCOSIF> TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo tipo) {
    switch (tipo) {
    case TnTipoArquivo::ta4010:
        return std::make_unique<TVornGerarArqXmlCOSIF4010>();
    case TnTipoArquivo::ta4016:
        return std::make_unique<TVornGerarArqXmlCOSIF4016>();
    case TnTipoArquivo::taNenhum:
        break;
    }
    return nullptr;
}

const char* XsdPadraoCOSIF() {
    return R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">
  <xs:element name="documento">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="contas">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="conta" minOccurs="0" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:attribute name="codigoConta" use="required">
                    <xs:simpleType>
                      <xs:restriction base="xs:string"><xs:pattern value="[0-9A-Za-z]{1,20}"/></xs:restriction>
                    </xs:simpleType>
                  </xs:attribute>
                  <xs:attribute name="saldo" use="required">
                    <xs:simpleType>
                      <xs:restriction base="xs:string"><xs:pattern value="-?[0-9]{1,18}\.[0-9]{2}"/></xs:restriction>
                    </xs:simpleType>
                  </xs:attribute>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute name="codigoDocumento" use="required">
        <xs:simpleType>
          <xs:restriction base="xs:string"><xs:enumeration value="4010"/><xs:enumeration value="4016"/></xs:restriction>
        </xs:simpleType>
      </xs:attribute>
      <xs:attribute name="cnpj" use="required">
        <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{8}"/></xs:restriction></xs:simpleType>
      </xs:attribute>
      <xs:attribute name="dataBase" use="required">
        <xs:simpleType>
          <xs:restriction base="xs:string"><xs:pattern value="[0-9]{4}-(0[1-9]|1[0-2])"/></xs:restriction>
        </xs:simpleType>
      </xs:attribute>
      <xs:attribute name="tipoRemessa" use="required">
        <xs:simpleType>
          <xs:restriction base="xs:string"><xs:enumeration value="I"/><xs:enumeration value="S"/></xs:restriction>
        </xs:simpleType>
      </xs:attribute>
    </xs:complexType>
  </xs:element>
</xs:schema>
)XSD";
}

} // namespace vorn
